// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/FindHistory.h"

#include "doc/FindHistoryValues.h"

#include <QUuid>
#include <algorithm>

#include "platform/UserStore.h"
#include "store/SecureMemory.h"
#include "store/SettingsKeys.h"

using namespace kestrelle::platform;

namespace {
// Keeps the find texts and search choices in memory and, only while the user wants them
// remembered, the texts in the settings store too. AddToHistory updates memory first and then
// saves through SaveLastText and SaveHistoryEntry, which each ask Remembered again. LoadHistory
// reads the section back, or removes it when remembering is off. Each operation opens a store of
// its own and syncs it after a write.
const QString kSection = QString::fromLatin1(kestrelle::kFindSection);
const QString kLast = QStringLiteral("Last");

// Opens the store on the "Find" section (the store makes it when missing).
std::unique_ptr<CUserSettings> OpenSection() {
    // The group stays open for as long as the caller holds the store, so keys are relative to the
    // section.
    auto store = std::make_unique<CUserSettings>();
    store->Store().beginGroup(kSection);
    return store;
}
}  // namespace

kestrelle::FindOptions CFindHistory::Options() const {
    kestrelle::FindOptions options;
    options.inDescription = m_bInDescription;
    options.inPathOrUrl = m_bInPathOrUrl;
    options.inUserName = m_bInUserName;
    options.inAdditionalInfo = m_bInAdditionalInfo;
    options.caseSensitive = m_bCaseSensitive;
    return options;
}

bool CFindHistory::Remembered() { return CUserSettings().Int(kestrelle::kRememberFindHistoryKey) != 0; }

bool CFindHistory::SetRemembered(bool remembered) {
    bool stored = false;
    {
        CUserSettings store;
        store.SetInt(kestrelle::kRememberFindHistoryKey, remembered ? 1 : 0);
        stored = store.Sync();
    }
    // The block above has closed its store before ForgetStored opens another. Forgetting runs even
    // if the choice could not be stored, and either failure gives false.
    return (remembered || ForgetStored()) && stored;
}

bool CFindHistory::ForgetStored() {
    CUserSettings store;
    // Needs a store at its top level, not one from OpenSection, since the section is looked up and
    // removed as a child group.
    if (store.Store().childGroups().contains(kSection)) store.Store().remove(kSection);
    return store.Sync();
}

bool CFindHistory::LoadHistory() {
    if (!Remembered()) {
        // Whatever is there was not written by this choice (an older
        // version, a copied file): it goes.
        if (!OpenSection()->Store().childKeys().isEmpty()) ForgetStored();
        return true;
    }
    // A store that could not be read, or was refused, has no values: the
    // history starts empty.
    const std::unique_ptr<CUserSettings> store = OpenSection();
    kestrelle::ReadHistoryValues(store->Store(), m_history, m_strLastText);
    return true;
}

void CFindHistory::WipeFromMemory() {
    // Overwritten before clear, which would only release the strings and leave their text in
    // memory.
    for (std::string& text : m_history) kestrelle::SecureClear(text);
    m_history.clear();
    m_history.shrink_to_fit();
    kestrelle::SecureClear(m_strLastText);
}

bool CFindHistory::AddToHistory(const std::string& text) {
    m_strLastText = text;
    SaveLastText(text);
    if (text.empty()) return false;
    // A repeated text is still saved as the last one above, but adds no second entry; true means a
    // new entry in memory, not a successful save.
    if (std::find(m_history.begin(), m_history.end(), text) != m_history.end()) return false;
    m_history.push_back(text);
    SaveHistoryEntry(text);
    return true;
}

bool CFindHistory::SaveLastText(const std::string& text) {
    if (!Remembered()) return false;
    const std::unique_ptr<CUserSettings> store = OpenSection();
    store->Store().setValue(kLast, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return store->Sync();
}

bool CFindHistory::SaveHistoryEntry(const std::string& text) {
    if (text.empty() || !Remembered()) return false;
    // A fresh name for each entry, so none overwrites another or the "Last" value.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::unique_ptr<CUserSettings> store = OpenSection();
    store->Store().setValue(name, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return store->Sync();
}
