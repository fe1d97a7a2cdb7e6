// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The changes of a profile's items as steps of its undo history (one
// QUndoStack per CProfileSession).
//
// A step names items by their place in the chain, never by pointer: undoing
// and redoing in order brings the chain back to exactly the state each step
// was made on, so the places hold, while an item taken out and put back is a
// new object. What a step holds of items (the items it took out, the texts
// an edit replaced) is secret and wiped when the step goes: the items wipe
// their texts, ItemContent keeps them as SecretText.
#include <QString>
#include <QUndoCommand>
#include <memory>
#include <vector>

#include "store/PasswordItem.h"
#include "store/SecretText.h"

class CPasswordProfile;

namespace kestrelle {

// The five texts and the generator settings of an item, without its links.
struct ItemContent {
    SecretText texts[CPasswordItem::kTextCount];
    GeneratorSettings settings;

    static ItemContent Of(const CPasswordItem& item);
    void ApplyTo(CPasswordItem& item) const;
    bool operator==(const ItemContent& other) const;
};

// The place of each item in the chain (-1 for one that is not in it).
std::vector<int> ChainPlaces(const CPasswordProfile& profile, const std::vector<const CPasswordItem*>& items);

// Items put into the chain or taken out of it, at places in ascending order
// (the places the items hold while they are in the chain).
class CChainChange : public QUndoCommand {
public:
    enum class Kind { Insert, Remove };
    // Insert: items (one per place) go in at redo. Remove: the items at the
    // places come out at redo (items must be empty).
    CChainChange(CPasswordProfile& profile, Kind kind, std::vector<int> places,
                 std::vector<std::unique_ptr<CPasswordItem>> items, const QString& text);
    ~CChainChange() override;

    void redo() override;
    void undo() override;
    // How many items it moves.

private:
    void PutIn();
    void TakeOut();

    CPasswordProfile& m_profile;
    Kind m_kind;
    std::vector<int> m_places;
    // The items while they are out of the chain.
    std::vector<std::unique_ptr<CPasswordItem>> m_held;
};

// One item's content replaced.
class CItemEdit : public QUndoCommand {
public:
    CItemEdit(CPasswordProfile& profile, int place, ItemContent before, ItemContent after, const QString& text);
    void redo() override;
    void undo() override;

private:
    void Apply(const ItemContent& content);

    CPasswordProfile& m_profile;
    int m_place;
    ItemContent m_before;
    ItemContent m_after;
};

}  // namespace kestrelle
