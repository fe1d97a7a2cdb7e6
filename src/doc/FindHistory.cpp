/*
 * Keeps the search texts and flags of Find, and carries the texts between memory and the user's
 * settings store. Loading fills the list and the last text; adding a text updates memory first,
 * then writes through. Each load or save opens a store of its own, so none is held between calls.
 * The flags stay in memory only.
 */
#include "doc/FindHistory.h"

#include "doc/FindHistoryValues.h"

#include <QUuid>
#include <algorithm>

#include "platform/UserStore.h"

using namespace kestrelle::platform;

namespace {
const QString kSection = QStringLiteral("Find");
const QString kLast = QStringLiteral("Last");

// Opens the store on the "Find" section (the store makes it when missing).
std::unique_ptr<CUserSettings> OpenSection() {
    auto store = std::make_unique<CUserSettings>();
    store->beginGroup(kSection);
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

bool CFindHistory::LoadHistory() {
    // A store that could not be read, or was refused, has no values: the
    // history starts empty.
    const std::unique_ptr<CUserSettings> store = OpenSection();
    kestrelle::ReadHistoryValues(*store, m_history, m_strLastText);
    return true;
}

// True means the text was new to the list, not that it reached the store. An empty or repeated
// text still becomes the last text: with "mail" listed, adding "mail" again saves it as last,
// leaves the list alone and returns false.
bool CFindHistory::AddToHistory(const std::string& text) {
    m_strLastText = text;
    SaveLastText(text);
    if (text.empty()) return false;
    if (std::find(m_history.begin(), m_history.end(), text) != m_history.end()) return false;
    m_history.push_back(text);
    SaveHistoryEntry(text);
    return true;
}

bool CFindHistory::SaveLastText(const std::string& text) {
    const std::unique_ptr<CUserSettings> store = OpenSection();
    store->setValue(kLast, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return store->sync();
}

bool CFindHistory::SaveHistoryEntry(const std::string& text) {
    if (text.empty()) return false;
    // A fresh UUID as the name keeps entries from overwriting each other or the "Last" value in
    // the same section.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::unique_ptr<CUserSettings> store = OpenSection();
    store->setValue(name, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return store->sync();
}
