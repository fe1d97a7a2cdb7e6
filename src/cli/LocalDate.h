// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace kestrelle::cli {

// Today's local date in the long date format of the user's locale, as UTF-8.
std::string LongLocalDate();

}  // namespace kestrelle::cli
