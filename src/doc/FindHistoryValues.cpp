#include "doc/FindHistoryValues.h"

#include <QFile>
#include <QSettings>

namespace kestrelle {

namespace {
const QString kLast = QStringLiteral("Last");
// The largest name and text a history value may have, as when it is read
// into fixed buffers of 100 characters and 600 bytes with their NUL.
constexpr qsizetype kMaxNameLength = 99;
constexpr qsizetype kMaxTextBytes = 599;
// Whether the store file holds a value Qt would rebuild from its binary form
// ("@Variant(...)"), or an escape that could spell one. The program never
// writes such a value, and reading one runs Qt's deserializer on whatever the
// file says: a count of four thousand million list entries is allocated at
// once. Quotes and line continuations are left out before looking, since Qt
// joins what they split.
bool HoldsSerializedValue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    QByteArray joined;
    joined.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') continue;
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            // Numeric escapes are spelled out, so that one cannot hide the
            // marker; the binary settings record is full of them.
            if (next == 'x' || next == 'X' || (next >= '0' && next <= '7')) {
                const bool hex = next == 'x' || next == 'X';
                qsizetype j = hex ? i + 2 : i + 1;
                unsigned value = 0;
                for (int digits = 0; j < text.size() && digits < (hex ? 4 : 3); ++j, ++digits) {
                    const char d = text[j];
                    const int v = (d >= '0' && d <= '9')          ? d - '0'
                                  : hex && (d >= 'a' && d <= 'f') ? d - 'a' + 10
                                  : hex && (d >= 'A' && d <= 'F') ? d - 'A' + 10
                                                                  : -1;
                    if (v < 0 || (!hex && v > 7)) break;
                    value = value * (hex ? 16u : 8u) + static_cast<unsigned>(v);
                }
                joined.append(static_cast<char>(value & 0xFF));
                i = j - 1;
                continue;
            }
            if (next == '\n' || next == '\r') {
                ++i;
                if (next == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                continue;
            }
            joined.append(c);
            joined.append(next);
            ++i;
            continue;
        }
        joined.append(c);
    }
    // "@@" is how Qt writes a text that starts with "@".
    for (qsizetype at = joined.indexOf("@Variant("); at >= 0; at = joined.indexOf("@Variant(", at + 1)) {
        if (at == 0 || joined[at - 1] != '@') return true;
    }
    return false;
}

}  // namespace

void ReadHistoryValues(QSettings& section, std::vector<std::string>& history, std::string& lastText) {
    // Nothing is read from a file the program did not write this way: the
    // history starts empty rather than the program going down.
    if (HoldsSerializedValue(section.fileName())) return;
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
