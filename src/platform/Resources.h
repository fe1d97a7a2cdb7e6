#pragma once
// Message strings and icons by number. The program's resource folder
// registers them here at start-up. Command texts, keys and menus are declared
// by their owners (see CommandActions.h).
#include <QString>

class QIcon;

namespace kestrelle::platform {

void RegisterString(int id, const char* utf8Text);
// The string of that number, or an empty string when none is registered.
QString LoadResString(int id);
bool HasResString(int id);

void RegisterIconPath(int id, const char* qtResourcePath);
QIcon LoadResIcon(int id);  // a null icon when none is registered

}  // namespace kestrelle::platform
