/*
 * Keeps two process-wide tables, texts and icon paths by number; registering a number again
 * replaces its entry.
 */
#include "platform/Resources.h"

#include <QIcon>
#include <map>

namespace kestrelle::platform {
namespace {
// Built on first call, so registering during static initialization works too.
std::map<int, QString>& Strings() {
    static std::map<int, QString> strings;
    return strings;
}

std::map<int, QString>& Icons() {
    static std::map<int, QString> icons;
    return icons;
}

// A lookup must not insert: an added empty entry would make HasResString true.
QString FindIn(const std::map<int, QString>& map, int id) {
    auto it = map.find(id);
    return it == map.end() ? QString() : it->second;
}
}  // namespace

void RegisterString(int id, const char* utf8Text) { Strings()[id] = QString::fromUtf8(utf8Text); }
QString LoadResString(int id) { return FindIn(Strings(), id); }
// Tells a registered empty text from a missing one; LoadResString cannot.
bool HasResString(int id) { return Strings().count(id) != 0; }

void RegisterIconPath(int id, const char* qtResourcePath) { Icons()[id] = QString::fromUtf8(qtResourcePath); }
QIcon LoadResIcon(int id) {
    const QString path = FindIn(Icons(), id);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

}  // namespace kestrelle::platform
