// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemRows.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "doc/ItemCompare.h"
#include "doc/ItemFilter.h"
#include "store/SecureMemory.h"

namespace kestrelle {

CItemRows::CItemRows(QObject* parent) : ItemRowModel(parent), m_filter(std::make_unique<ItemFilter>()) {}

CItemRows::~CItemRows() = default;

const QString& CItemRows::FilterText() const { return m_filter->Text(); }

bool CItemRows::IsSearchActive() const { return !m_filter->IsEmpty(); }

void CItemRows::ForgetPositions() {
    m_rowPositions.clear();
    m_rowPositionsKnown = false;
    m_sortedPositions.clear();
    m_sortedItems.clear();
}

void CItemRows::Refill(std::vector<CPasswordItem*> profileItems) {
    // The items may have changed: what was made of their texts goes.
    m_searchIndex.reset();
    ForgetPositions();
    m_profileItems = std::move(profileItems);
    m_rowsSorted = false;
    if (m_filter->IsEmpty()) {
        // Row i is item i: the positions are made when needed.
        SetItems(m_profileItems);
    } else {
        // Each item folded once for this look, as the index would hold it;
        // the index itself (a block of every text) waits for the next key.
        std::string scratch;
        scratch.reserve(4096);
        std::vector<CPasswordItem*> rows;
        for (std::size_t position = 0; position < m_profileItems.size(); ++position) {
            CPasswordItem* item = m_profileItems[position];
            if (!item || !m_filter->Matches(*item, scratch)) continue;
            rows.push_back(item);
            m_rowPositions.push_back(static_cast<std::uint32_t>(position));
        }
        SecureClear(scratch);
        m_rowPositionsKnown = true;
        SetItems(std::move(rows));
    }
    // The order chosen holds until another is chosen.
    if (m_sortOrder != 0) SortNow();
}

void CItemRows::Drop() {
    m_searchIndex.reset();
    ForgetPositions();
    m_profileItems.clear();
    m_rowsSorted = false;
    SetItems({});
}

void CItemRows::SetSortOrder(int order) {
    m_sortOrder = order;
    if (m_sortOrder != 0)
        SortNow();
    else
        Refill(std::vector<CPasswordItem*>(m_profileItems));
}

void CItemRows::SortNow() {
    m_rowsSorted = true;
    m_sortedPositions.clear();
    m_sortedItems.clear();
    SortRows(&CompareItemsForSort, m_sortOrder);
    m_rowPositionsKnown = false;  // the rows moved
    // Unfiltered, the rows are every item in the sort's order: a search
    // brings rows back in it without sorting again.
    if (m_filter->IsEmpty()) m_sortedItems = Items();
}

std::vector<CPasswordItem*> CItemRows::ItemsInViewOrder() {
    if (m_filter->IsEmpty()) return Items();
    if (!m_rowsSorted) return m_profileItems;
    // The order the rows come back in when the search is cleared.
    std::vector<CPasswordItem*> items;
    items.reserve(m_profileItems.size());
    for (std::uint32_t position : SortedPositions()) items.push_back(m_profileItems[position]);
    return items;
}

CItemRows::FilterChange CItemRows::SetFilterText(const QString& text) {
    FilterChange change;
    if (text == m_filter->Text()) return change;
    auto filter = std::make_unique<ItemFilter>(text);
    change.narrowed = filter->Narrows(*m_filter);
    // Where the new rows come from, in the order they keep: typing on, only
    // the rows shown can still pass; otherwise items may come back, from
    // every item in the rows' order (the profile's, or the sort's).
    std::vector<std::uint32_t> order;
    if (change.narrowed) {
        order = RowPositions();
    } else if (m_rowsSorted) {
        order = SortedPositions();
    } else {
        order.resize(m_profileItems.size());
        std::iota(order.begin(), order.end(), 0U);
    }
    std::vector<std::uint32_t> positions;
    if (filter->IsEmpty()) {
        positions = std::move(order);
    } else {
        // The texts are searched in the profile's order, through the index
        // from front to back (sorted rows would jump about in it); the rows
        // then take the matches in their own order.
        const ItemSearchIndex& index = SearchIndex();
        std::vector<bool> candidate(index.Size(), !change.narrowed);
        if (change.narrowed)
            for (std::uint32_t position : order) candidate[position] = true;
        std::vector<bool> passes(index.Size(), false);
        for (std::size_t position = 0; position < index.Size(); ++position)
            passes[position] = candidate[position] && index.Matches(position, *filter);
        for (std::uint32_t position : order)
            if (passes[position]) positions.push_back(position);
    }
    m_filter = std::move(filter);
    change.rowsChanged = ShowPositions(std::move(positions));
    return change;
}

bool CItemRows::ShowPositions(std::vector<std::uint32_t> positions) {
    std::vector<CPasswordItem*> rows(positions.size());
    for (std::size_t row = 0; row < positions.size(); ++row) rows[row] = m_profileItems[positions[row]];
    m_rowPositions = std::move(positions);
    m_rowPositionsKnown = true;
    // The same rows (a key that hides nothing more): the list stays as it is.
    if (rows == Items()) return false;
    SetItems(std::move(rows));
    return true;
}

std::vector<bool> CItemRows::RowsHolding(const std::unordered_set<const CPasswordItem*>& items) const {
    const std::vector<CPasswordItem*>& rows = Items();
    std::vector<bool> holding(rows.size(), false);
    if (items.empty()) return holding;
    for (std::size_t row = 0; row < rows.size(); ++row) holding[row] = items.count(rows[row]) > 0;
    return holding;
}

int CItemRows::RowOf(const CPasswordItem* item) const {
    const std::vector<CPasswordItem*>& rows = Items();
    const auto found = std::find(rows.begin(), rows.end(), item);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

ItemSearchIndex& CItemRows::SearchIndex() {
    if (!m_searchIndex) m_searchIndex = std::make_unique<ItemSearchIndex>(m_profileItems);
    return *m_searchIndex;
}

const std::vector<std::uint32_t>& CItemRows::RowPositions() {
    if (m_rowPositionsKnown) return m_rowPositions;
    const std::vector<CPasswordItem*>& rows = Items();
    m_rowPositions.resize(rows.size());
    if (rows == m_profileItems) {
        std::iota(m_rowPositions.begin(), m_rowPositions.end(), 0U);  // every item, in the profile's order
    } else {
        std::unordered_map<const CPasswordItem*, std::uint32_t> positionOf;
        positionOf.reserve(m_profileItems.size());
        for (std::size_t i = 0; i < m_profileItems.size(); ++i)
            positionOf.emplace(m_profileItems[i], static_cast<std::uint32_t>(i));
        for (std::size_t row = 0; row < rows.size(); ++row) m_rowPositions[row] = positionOf.at(rows[row]);
    }
    m_rowPositionsKnown = true;
    return m_rowPositions;
}

const std::vector<std::uint32_t>& CItemRows::SortedPositions() {
    if (m_sortedPositions.empty() && !m_sortedItems.empty()) {
        // The rows of the last sort, when it had every item.
        std::unordered_map<const CPasswordItem*, std::uint32_t> positionOf;
        positionOf.reserve(m_profileItems.size());
        for (std::size_t i = 0; i < m_profileItems.size(); ++i)
            positionOf.emplace(m_profileItems[i], static_cast<std::uint32_t>(i));
        for (const CPasswordItem* item : m_sortedItems) m_sortedPositions.push_back(positionOf.at(item));
    }
    m_sortedItems.clear();
    if (m_sortedPositions.empty()) {
        m_sortedPositions.resize(m_profileItems.size());
        std::iota(m_sortedPositions.begin(), m_sortedPositions.end(), 0U);
        const int order = m_sortOrder;
        std::stable_sort(m_sortedPositions.begin(), m_sortedPositions.end(),
                         [this, order](std::uint32_t a, std::uint32_t b) {
                             return CompareItemsForSort(m_profileItems[a], m_profileItems[b], order) < 0;
                         });
    }
    return m_sortedPositions;
}

}  // namespace kestrelle
