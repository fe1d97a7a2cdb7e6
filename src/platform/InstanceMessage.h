// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message a second start hands to the running instance, apart from the
// socket code so that it needs Qt Core only and can be fuzzed on its own.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace kestrelle::platform {

// What a start that only asks something of the running instance wants done:
// the same as the global hotkeys (copy the selected item's password or user
// name, show or hide the window) and locking every profile.
enum class InstanceAction : std::uint8_t {
    None = 0,
    CopyPassword = 1,
    CopyUserName = 2,
    ShowHide = 3,
    Lock = 4,
};
inline constexpr std::uint8_t kInstanceLastAction = 4;

// What a second start hands over: its shell command after normalisation
// (-1 nothing, 0 new, 1 open, 2 print, 3 print to, 4 DDE, 5 unregister; any
// other value is passed on as it came and means nothing to the receiver)
// and the file name, already absolute. An action travels alone: with it the
// shell command is -1 and there is no file name.
struct InstanceRequest {
    int shellCommand = -1;
    QString fileName;
    InstanceAction action = InstanceAction::None;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The wire form: "KSTL", a version byte, a signed 32-bit big-endian number,
// the file name's length in bytes as an unsigned 32-bit big-endian number,
// then the file name in UTF-8. Nothing follows. Version 1 carries the shell
// command and a file name; version 2 an action (1 to kInstanceLastAction)
// and no file name (length 0).
inline constexpr int kInstanceHeaderSize = 13;
inline constexpr std::uint8_t kInstanceMessageVersion = 1;
inline constexpr std::uint8_t kInstanceActionVersion = 2;
// Far beyond any path the system accepts, small enough to read at once.
inline constexpr qsizetype kInstanceMaxNameBytes = 64 * 1024;
inline constexpr qsizetype kInstanceMaxMessageSize = kInstanceHeaderSize + kInstanceMaxNameBytes;

// Nothing when the file name is longer than kInstanceMaxNameBytes in UTF-8,
// or for an action that comes with a shell command, a file name or a value
// outside the known actions.
std::optional<QByteArray> EncodeInstanceRequest(const InstanceRequest& request);
// Nothing for anything but one whole, well-formed message: short, another
// magic or version, a length beyond the cap or beyond the data, bytes left
// over, a name that is not UTF-8 or holds a NUL, an unknown action or one
// with a name.
std::optional<InstanceRequest> DecodeInstanceRequest(const QByteArray& message);
// For a reader that gets the message in pieces: the size of the whole
// message once the header is there (0 while it is not), or -1 when the
// header already shows the message cannot be valid.
qsizetype InstanceMessageSize(const QByteArray& received);

}  // namespace kestrelle::platform
