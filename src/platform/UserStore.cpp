#include "platform/UserStore.h"

#include <QSettings>

namespace kestrelle::platform {

std::unique_ptr<QSettings> OpenUserStore() {
    // Native format on Linux is an INI file under $XDG_CONFIG_HOME/Velmora/Kestrelle.conf.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                       QStringLiteral("Kestrelle"));
}

}  // namespace kestrelle::platform
