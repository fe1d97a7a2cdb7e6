// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading tips from the tips file, apart from the window so the rules can be
// tested on their own. The file is read line by line in pieces of at most 999
// bytes, never ending inside a UTF-8 character (CR LF counts as one line end); a piece whose first character is
// a blank, a TAB, a line end or ';' is skipped, every other piece is one tip,
// with the line end that ended it. After the last tip reading starts over at
// the top of the file.
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <memory>

namespace kestrelle {

class CTipReader {
public:
    static constexpr int kMaxPiece = 999;

    enum class Result {
        Tip,           // tip holds the next tip
        NoTips,        // a whole pass over the file found no tip line
        RewindFailed,  // the end was reached and the file could not be rewound
    };

    // device: open for reading; positions are its byte positions.
    explicit CTipReader(std::unique_ptr<QIODevice> device);

    // Opens a tips file: null when it is missing, not a regular file,
    // unreadable or empty.
    static std::unique_ptr<CTipReader> OpenFile(const QString& path);

    // Moves to a byte position from the start; false when the device refuses
    // it (a negative position, a device that cannot seek).
    bool Seek(qint64 position);
    // The byte position just after the last piece read.
    qint64 Position() const;

    // The next tip. Never loops for ever: a file without tips stops after one
    // full pass, a failed rewind stops at once.
    Result ReadNext(QByteArray& tip);

private:
    // One piece of a line into piece; false at the end of the file or on a
    // read error.
    bool ReadPiece(QByteArray& piece);
    // A full piece that ends inside a UTF-8 character gives that character
    // back to the next piece.
    void KeepCharacterWhole(QByteArray& piece);

    std::unique_ptr<QIODevice> m_device;
};

// The ctime text form of a time in local time, without a line end:
// "Tue Dec  1 09:05:03 2026". Always in English, whatever the locale.
QString FormatCTime(const QDateTime& time);

// The time stamp that tells a replaced tips file: its modification time (a
// Linux file system need not keep a creation time) in the ctime form. Empty
// when the file cannot be examined.
QString TipsFileTimeStamp(const QString& path);

// A tip's bytes as text (UTF-8, else Windows-1252), line end kept.
QString DecodeTip(const QByteArray& tip);
// The text as shown: without the line end it was read with.
QString TipDisplayText(const QString& tip);

}  // namespace kestrelle
