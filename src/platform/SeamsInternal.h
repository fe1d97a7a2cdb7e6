#pragma once
// Between the seams' state and the property sheet; not for the program.
#include <QString>

#include "platform/TestSeams.h"

namespace kestrelle::platform::seams {

// In test mode: records the caption and hands over the next queued answer
// (nullptr when none is queued).
bool TakeSheetAnswer(testing::SheetAnswer& answer, const QString& caption);

// In test mode: the bytes a replaced file may take before its writes fail
// (testing::SetWriteLimit); negative: no limit.
long long WriteLimit();

}  // namespace kestrelle::platform::seams
