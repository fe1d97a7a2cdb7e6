// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Import on a profile window: items from another program's export
// (CSV, JSON, KeePass XML), read whole by the store's readers, added at the
// end of the profile as one undoable change.
#include <QString>

class CKestrelleView;
class QWidget;

namespace kestrelle {

// The open dialog's filters, in the order of ImportFormat, then all files.
QString ImportFileFilter();

// Asks for the file and imports it. The format is the one the file's
// extension names, else the chosen filter's, else the one its first bytes
// show. A source that cannot be read whole adds nothing and its sentence is
// shown as an error; otherwise the items the profile does not have yet (see
// ImportDuplicates) are added as "Import N Items" and what happened is
// shown. True when items were added.
bool ImportItems(CKestrelleView& view, QWidget* parent);

}  // namespace kestrelle
