#pragma once
// The per-user key/value store: organisation "Velmora", application
// "Kestrelle", in $XDG_CONFIG_HOME/Velmora/. Sections ("Settings", "Find",
// "Tip", "Recent File List") are groups of it.
#include <memory>

class QSettings;

namespace kestrelle::platform {

// A fresh handle on the store; writes are flushed when it is destroyed.
std::unique_ptr<QSettings> OpenUserStore();

}  // namespace kestrelle::platform
