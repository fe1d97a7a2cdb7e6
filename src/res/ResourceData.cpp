// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/ResourceData.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitKestrelleResourceFiles() { Q_INIT_RESOURCE(kestrelle_res); }

namespace kestrelle::res {

void InitResources() { InitKestrelleResourceFiles(); }

}  // namespace kestrelle::res
