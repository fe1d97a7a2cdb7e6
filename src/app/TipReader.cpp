// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TipReader.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "store/TextCodec.h"

namespace kestrelle {

namespace {
// Blank lines ending in CR LF are caught by '\n', since ReadPiece has already folded the pair.
bool IsSkipped(char first) { return first == ' ' || first == '\t' || first == '\n' || first == ';'; }
}  // namespace

CTipReader::CTipReader(std::unique_ptr<QIODevice> device) : m_device(std::move(device)) {}

std::unique_ptr<CTipReader> CTipReader::OpenFile(const QString& path) {
    const QFileInfo info(path);
    // A FIFO or a device would block or never end; only regular files hold tips.
    if (!info.isFile() || info.size() <= 0) return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return nullptr;
    return std::make_unique<CTipReader>(std::move(file));
}

bool CTipReader::Seek(qint64 position) {
    if (position < 0 || m_device->isSequential()) return false;
    return m_device->seek(position);
}

qint64 CTipReader::Position() const { return m_device->pos(); }

bool CTipReader::ReadPiece(QByteArray& piece) {
    piece.clear();
    char c = 0;
    while (piece.size() < kMaxPiece && m_device->getChar(&c)) {
        if (c == '\r') {
            char next = 0;
            // CR LF is one line end; a lone CR is an ordinary character.
            if (m_device->peek(&next, 1) == 1 && next == '\n') {
                m_device->getChar(&next);
                c = '\n';
            }
        }
        piece.append(c);
        if (c == '\n') break;
    }
    if (piece.size() == kMaxPiece && piece.back() != '\n') KeepCharacterWhole(piece);
    return !piece.isEmpty();
}

void CTipReader::KeepCharacterWhole(QByteArray& piece) {
    // The last character of a full piece may go on past it. When the bytes
    // after the piece complete it as UTF-8, the piece ends before it and the
    // next piece starts with it; anything else (Windows-1252 text, broken
    // UTF-8) stays cut by bytes, as it would be read anyway.
    qsizetype lead = piece.size() - 1;
    while (lead > 0 && piece.size() - lead < 4 && (static_cast<unsigned char>(piece[lead]) & 0xC0) == 0x80) --lead;
    const auto first = static_cast<unsigned char>(piece[lead]);
    const qsizetype length = first >= 0xF0 && first <= 0xF4   ? 4
                             : first >= 0xE0 && first <= 0xEF ? 3
                             : first >= 0xC2 && first <= 0xDF ? 2
                                                              : 1;
    const qsizetype have = piece.size() - lead;
    if (length <= have || lead == 0) return;
    const QByteArray rest = m_device->peek(length - have);
    if (rest.size() != length - have) return;
    const QByteArray whole = piece.mid(lead) + rest;
    if (!IsValidUtf8(std::string_view(whole.constData(), static_cast<std::size_t>(whole.size())))) return;
    // Back to the character's first byte: the device is not sequential.
    if (m_device->isSequential() || !m_device->seek(m_device->pos() - have)) return;
    piece.truncate(lead);
}

CTipReader::Result CTipReader::ReadNext(QByteArray& tip) {
    QByteArray piece;
    // Reading may start in the middle of the file, so the first end proves nothing: the tips may
    // lie before the starting point.
    int endsReached = 0;
    for (;;) {
        if (!ReadPiece(piece)) {
            // The second end within one call means a whole pass from the top
            // found nothing to show.
            if (++endsReached == 2) return Result::NoTips;
            if (m_device->isSequential() || !m_device->seek(0)) return Result::RewindFailed;
            continue;
        }
        // front() is valid here, because ReadPiece returns true only for a piece that is not
        // empty.
        if (IsSkipped(piece.front())) continue;
        tip = piece;
        return Result::Tip;
    }
}

// The time must be valid: dayOfWeek() runs from 1 to 7 but is 0 for an invalid date, which would
// index before the table. TipsFileTimeStamp checks this first.
QString FormatCTime(const QDateTime& time) {
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(QLatin1String(kDays[date.dayOfWeek() - 1]), QLatin1String(kMonths[date.month() - 1]))
        .arg(date.day(), 2, 10, QLatin1Char(' '))
        .arg(clock.hour(), 2, 10, QLatin1Char('0'))
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.second(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString TipsFileTimeStamp(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? FormatCTime(modified) : QString();
}

QString DecodeTip(const QByteArray& tip) {
    return QString::fromStdString(
        StoredTextToUtf8(std::string_view(tip.constData(), static_cast<std::size_t>(tip.size()))));
}

QString TipDisplayText(const QString& tip) {
    QString text = tip;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}

}  // namespace kestrelle
