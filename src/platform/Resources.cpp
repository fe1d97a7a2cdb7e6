#include "platform/Resources.h"

#include <QIcon>
#include <map>

namespace kestrelle::platform {
namespace {
struct Registry {
    std::map<int, QString> strings;
    std::map<int, const MenuTemplate*> menus;
    std::map<int, const std::vector<AcceleratorTemplate>*> accelerators;
    std::map<int, const ToolbarTemplate*> toolbars;
    std::map<int, QString> icons;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

template <typename Map>
auto FindIn(const Map& map, int id) -> typename Map::mapped_type {
    auto it = map.find(id);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

void RegisterString(int id, const char* utf8Text) { Reg().strings[id] = QString::fromUtf8(utf8Text); }
QString LoadResString(int id) { return FindIn(Reg().strings, id); }
bool HasResString(int id) { return Reg().strings.count(id) != 0; }

void RegisterMenuTemplate(const MenuTemplate* menu) { Reg().menus[menu->id] = menu; }
const MenuTemplate* FindMenuTemplate(int id) { return FindIn(Reg().menus, id); }

void RegisterAccelerators(int id, const std::vector<AcceleratorTemplate>* table) { Reg().accelerators[id] = table; }
const std::vector<AcceleratorTemplate>* FindAccelerators(int id) { return FindIn(Reg().accelerators, id); }

void RegisterToolbarTemplate(const ToolbarTemplate* toolbar) { Reg().toolbars[toolbar->id] = toolbar; }
const ToolbarTemplate* FindToolbarTemplate(int id) { return FindIn(Reg().toolbars, id); }

void RegisterIconPath(int id, const char* qtResourcePath) { Reg().icons[id] = QString::fromUtf8(qtResourcePath); }
QIcon LoadResIcon(int id) {
    const QString path = FindIn(Reg().icons, id);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

}  // namespace kestrelle::platform
