// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "doc/ItemList.h"
#include "platform/Clipboard.h"
#include "platform/StoreMessages.h"
#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"

using kestrelle::CItemList;

namespace {
QString Format() { return QString::fromLatin1(kestrelle::kItemClipboardFormat); }
}  // namespace

CItemClipboard::CItemClipboard(CItemList* list, bool read) : m_pView(list) {
    if (read) ReadFromClipboard();
}

CItemClipboard::~CItemClipboard() = default;

bool CItemClipboard::CopySelectedItems(bool keep) {
    m_images.clear();
    m_bRead = false;
    if (!m_pView) return false;
    const int rows = m_pView->RowCount();
    const int selected = m_pView->SelectedCount();
    if (rows <= 0 || selected <= 0 || selected > rows) return false;

    std::vector<const CPasswordItem*> items;
    items.reserve(static_cast<size_t>(selected));
    for (int row = m_pView->FirstSelected(); row >= 0; row = m_pView->NextSelected(row)) {
        const CPasswordItem* item = m_pView->ItemOfRow(row);
        if (!item) return false;  // nothing goes to the clipboard
        items.push_back(item);
    }
    const kestrelle::ItemBlock block = kestrelle::BuildItemBlock(items);
    if (block.empty()) return false;

    // Served from a buffer that is wiped when the clipboard lets go of it,
    // and taken off like a copied password: item images are all secrets.
    auto data = std::make_unique<kestrelle::platform::CSecretMimeData>();
    data->SetBytes(Format(), std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
    kestrelle::platform::PutSecretOnClipboard(std::move(data), !keep);
    return true;
}

bool CItemClipboard::ReadFromClipboard() {
    m_images.clear();
    m_bRead = false;
    m_reason.clear();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(Format())) return false;
    QByteArray bytes = data->data(Format());
    std::string reason;
    const bool ok = kestrelle::ParseItemBlock(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()), m_images, reason);
    // Only a buffer this copy alone holds is wiped here (data() on a shared
    // one would wipe a fresh copy and leave the real one); the clipboard's own
    // buffer is wiped when it lets go of it.
    if (bytes.isDetached())
        kestrelle::SecureZero(const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    bytes.clear();
    if (!ok) {
        m_reason = kestrelle::StoreMessage(reason);
        return false;
    }
    m_bRead = true;
    return true;
}

std::vector<std::unique_ptr<CPasswordItem>> CItemClipboard::MakeItems() const {
    std::vector<std::unique_ptr<CPasswordItem>> items;
    if (!m_bRead) return items;
    items.reserve(m_images.size());
    for (const kestrelle::ItemImage& image : m_images) {
        auto item = std::make_unique<CPasswordItem>();
        kestrelle::CopyImageToItem(image, *item);
        items.push_back(std::move(item));
    }
    return items;
}

bool CItemClipboard::PasteItems(CPasswordProfile* profile, CPasswordItem* before) {
    m_pasted = 0;
    if (!profile || !m_bRead || m_images.empty()) return false;
    // From the last image to the first, each in front of the one inserted
    // just before: the items stand in block order in front of before.
    CPasswordItem* next = before;
    for (auto image = m_images.rbegin(); image != m_images.rend(); ++image) {
        auto item = std::make_unique<CPasswordItem>(profile);
        kestrelle::CopyImageToItem(*image, *item);
        next = profile->InsertItem(std::move(item), next);
        if (!next) {
            m_reason = QCoreApplication::translate("Paste", "The items on the clipboard could not all be pasted.");
            return false;
        }
        ++m_pasted;
    }
    return true;
}

bool CItemClipboard::ClipboardHasItems() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(Format());
}
