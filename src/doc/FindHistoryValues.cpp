// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/FindHistoryValues.h"

#include <QSettings>

namespace kestrelle {

namespace {
const QString kLast = QStringLiteral("Last");
// The largest name and text a history value may have, as when it is read
// into fixed buffers of 100 characters and 600 bytes with their NUL.
constexpr qsizetype kMaxNameLength = 99;
constexpr qsizetype kMaxTextBytes = 599;
}  // namespace

void ReadHistoryValues(const QSettings& section, std::vector<std::string>& history, std::string& lastText) {
    // childKeys() lists the names sorted, so the order is the same every run.
    for (const QString& name : section.childKeys()) {
        if (name.size() > kMaxNameLength) continue;
        const QByteArray text = section.value(name).toString().toUtf8();
        if (text.size() > kMaxTextBytes || text.isEmpty()) continue;
        std::string bytes(text.constData(), static_cast<std::size_t>(text.size()));
        if (name.compare(kLast, Qt::CaseInsensitive) == 0) lastText = bytes;
        history.push_back(std::move(bytes));
    }
}

}  // namespace kestrelle
