#pragma once
// The message a second start hands to the running instance, apart from the
// socket code so that it needs Qt Core only and can be fuzzed on its own.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace kestrelle::platform {

// What a second start hands over: its shell command after normalisation
// (-1 nothing, 0 new, 1 open, 2 print, 3 print to, 4 DDE, 5 unregister; any
// other value is passed on as it came and means nothing to the receiver)
// and the file name, already absolute.
struct InstanceRequest {
    int shellCommand = -1;
    QString fileName;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The wire form: "KSTL", a version byte (1), the shell command as a signed
// 32-bit big-endian number, the file name's length in bytes as an unsigned
// 32-bit big-endian number, then the file name in UTF-8. Nothing follows.
inline constexpr int kInstanceHeaderSize = 13;
inline constexpr std::uint8_t kInstanceMessageVersion = 1;
// Far beyond any path the system accepts, small enough to read at once.
inline constexpr qsizetype kInstanceMaxNameBytes = 64 * 1024;
inline constexpr qsizetype kInstanceMaxMessageSize = kInstanceHeaderSize + kInstanceMaxNameBytes;

// Nothing when the file name is longer than kInstanceMaxNameBytes in UTF-8.
std::optional<QByteArray> EncodeInstanceRequest(const InstanceRequest& request);
// Nothing for anything but one whole, well-formed message: short, another
// magic or version, a length beyond the cap or beyond the data, bytes left
// over, a name that is not UTF-8 or holds a NUL.
std::optional<InstanceRequest> DecodeInstanceRequest(const QByteArray& message);
// For a reader that gets the message in pieces: the size of the whole
// message once the header is there (0 while it is not), or -1 when the
// header already shows the message cannot be valid.
qsizetype InstanceMessageSize(const QByteArray& received);

}  // namespace kestrelle::platform
