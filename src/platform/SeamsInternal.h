// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the seams' state and the property sheet; not for the program.
#include <QString>

#include "platform/TestSeams.h"

namespace kestrelle::platform::seams {

// In test mode: records the caption and hands over the next queued answer
// (nullptr when none is queued).
bool TakeSheetAnswer(testing::SheetAnswer& answer, const QString& caption);

}  // namespace kestrelle::platform::seams
