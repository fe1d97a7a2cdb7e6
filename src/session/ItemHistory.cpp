// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ItemHistory.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {
// Walks place links from the first item. A place past the end runs off the chain and gives null; a
// negative one skips the loop, so the return has to turn it into null itself.
CPasswordItem* ItemAt(const CPasswordProfile& profile, int place) {
    CPasswordItem* item = profile.m_pFirstItem;
    for (int i = 0; item && i < place; ++i) item = item->m_pNext;
    return place >= 0 ? item : nullptr;
}
}  // namespace

ItemContent ItemContent::Of(const CPasswordItem& item) {
    ItemContent content;
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) {
        const CItemText& text = item.TextField(i);
        content.texts[i].Assign(std::string_view(text.c_str(), text.size()));
    }
    content.settings = item.m_genSettings;
    return content;
}

void ItemContent::ApplyTo(CPasswordItem& item) const {
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) item.SetText(i, texts[i].CStr(), texts[i].Size());
    item.m_genSettings = settings;
}

bool ItemContent::operator==(const ItemContent& other) const {
    // Texts are compared by content, and the first difference settles it before the settings are
    // looked at.
    for (int i = 0; i < CPasswordItem::kTextCount; ++i)
        if (texts[i].View() != other.texts[i].View()) return false;
    return settings == other.settings;
}

// One walk numbers the whole chain, then each item is looked up. The result follows the order of
// items, not of the chain, so places meant for a CChainChange must be in ascending order first.
std::vector<int> ChainPlaces(const CPasswordProfile& profile, const std::vector<const CPasswordItem*>& items) {
    std::unordered_map<const CPasswordItem*, int> place;
    int index = 0;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) place[item] = index++;
    std::vector<int> places;
    places.reserve(items.size());
    for (const CPasswordItem* item : items) {
        const auto found = place.find(item);
        places.push_back(found == place.end() ? -1 : found->second);
    }
    return places;
}

CChainChange::CChainChange(CPasswordProfile& profile, Kind kind, std::vector<int> places,
                           std::vector<std::unique_ptr<CPasswordItem>> items, const QString& text)
    : QUndoCommand(text), m_profile(profile), m_kind(kind), m_places(std::move(places)), m_held(std::move(items)) {}

// The held items wipe their texts as they go.
CChainChange::~CChainChange() = default;

// QUndoStack::push() calls this at once, so pushing the step is what makes the change. An Insert
// starts with its items in m_held; a Remove fills m_held here on its first run.
void CChainChange::redo() {
    if (m_kind == Kind::Insert)
        PutIn();
    else
        TakeOut();
}

void CChainChange::undo() {
    if (m_kind == Kind::Insert)
        TakeOut();
    else
        PutIn();
}

void CChainChange::PutIn() {
    // One walk along the chain: each item goes in front of the one now at
    // its place, which is then the next place.
    CPasswordItem* cursor = m_profile.m_pFirstItem;
    int at = 0;
    // With chain A B, places {1, 2} and items X, Y: the cursor stops at B (at = 1), X goes in
    // before it, B is now at place 2, and Y goes in there too, giving A X Y B.
    for (std::size_t i = 0; i < m_places.size() && i < m_held.size(); ++i) {
        while (cursor && at < m_places[i]) {
            cursor = cursor->m_pNext;
            ++at;
        }
        // The cursor stays on the same item, whose place grew by one; a failed insertion moved
        // nothing, so at stays.
        if (m_held[i] && m_profile.InsertItem(std::move(m_held[i]), cursor)) ++at;
    }
    m_held.clear();
}

void CChainChange::TakeOut() {
    std::vector<CPasswordItem*> found;
    found.reserve(m_places.size());
    CPasswordItem* item = m_profile.m_pFirstItem;
    int at = 0;
    // All items are found before any is deleted, since places count on the intact chain: in A X Y
    // B with {1, 2}, deleting X first would make place 2 mean B.
    for (int place : m_places) {
        while (item && at < place) {
            item = item->m_pNext;
            ++at;
        }
        found.push_back(item);
    }
    // Kept as detached copies: the chain frees (and wipes) what it lets go.
    m_held.clear();
    for (CPasswordItem* chained : found) {
        // A place with no item still gets a blank copy, which keeps m_held matched index by index
        // with m_places for PutIn.
        auto copy = std::make_unique<CPasswordItem>();
        if (chained) {
            ItemContent::Of(*chained).ApplyTo(*copy);
            m_profile.DeleteItem(chained);
        }
        m_held.push_back(std::move(copy));
    }
}

// Holding both whole contents lets redo and undo overwrite the item without reading its present
// state.
CItemEdit::CItemEdit(CPasswordProfile& profile, int place, ItemContent before, ItemContent after, const QString& text)
    : QUndoCommand(text), m_profile(profile), m_place(place), m_before(std::move(before)), m_after(std::move(after)) {}

void CItemEdit::redo() { Apply(m_after); }

void CItemEdit::undo() { Apply(m_before); }

void CItemEdit::Apply(const ItemContent& content) {
    // Looked up afresh each time; when no item is at the place, nothing changes.
    if (CPasswordItem* item = ItemAt(m_profile, m_place)) content.ApplyTo(*item);
}

}  // namespace kestrelle
