// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CItemClipboard: moves items between profiles (and programs) through the
// clipboard as one "KestrelleData" block (store/ItemBlock.h).
//
//   Copy:  CItemClipboard clip(list); clip.CopySelectedItems();
//   Paste: CItemClipboard clip(list, true);
//          if (clip.PasteItems(&profile, before)) { the change tail }
//          else if (!clip.Reason().isEmpty()) { show it in the status bar }
//
// A block from another program is read only when its size holds its count
// and every text area ends; otherwise nothing is inserted and Reason() says
// why. Nothing here shows anything itself.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "store/ItemBlock.h"

namespace kestrelle {
class CItemList;
}  // namespace kestrelle
class CPasswordItem;
class CPasswordProfile;

class CItemClipboard {
public:
    // With read set, ReadFromClipboard() runs at once.
    explicit CItemClipboard(kestrelle::CItemList* list, bool read = false);
    ~CItemClipboard();
    CItemClipboard(const CItemClipboard&) = delete;
    CItemClipboard& operator=(const CItemClipboard&) = delete;

    // Puts the selected rows' items, in row order, on the clipboard as the
    // only content besides the hint that keeps clipboard managers from
    // recording it. Like a copied password, the block is taken off after
    // "Settings/ClipboardSeconds" if the clipboard still holds it, unless
    // keep: the items Cut took out of a profile stay until they are pasted
    // or replaced. false (clipboard untouched) without a list, without a
    // selected row, or when a selected row has no item.
    bool CopySelectedItems(bool keep = false);

    // Takes a private copy of the clipboard's block and checks it. false
    // when there is none or it is refused (Reason()).
    bool ReadFromClipboard();

    // Detached items (no profile) made from the items read, in block order;
    // empty when nothing was read.
    std::vector<std::unique_ptr<CPasswordItem>> MakeItems() const;

    // Inserts copies of the items read, in block order, in front of before
    // (at the end when null). false when nothing was read or an insertion
    // failed (items already inserted stay).
    bool PasteItems(CPasswordProfile* profile, CPasswordItem* before);

    // Why the last read or paste failed, for the status bar; empty when it
    // did not fail or there was simply nothing to paste.
    QString Reason() const { return m_reason; }
    // How many items the last paste inserted.
    int PastedCount() const { return m_pasted; }

    // Whether the clipboard holds data of the format (its content unread):
    // the Paste command's enabling.
    static bool ClipboardHasItems();

private:
    QPointer<kestrelle::CItemList> m_pView;
    std::vector<kestrelle::ItemImage> m_images;  // the private copy read for a paste
    bool m_bRead = false;
    QString m_reason;
    int m_pasted = 0;
};
