// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceMessage.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace kestrelle::platform {

namespace {
// Turns a request into the bytes a second start sends, and received bytes back into a request. A
// reader getting the message in pieces can call InstanceMessageSize on what it has until a size
// comes back, then give exactly that many bytes to DecodeInstanceRequest. Decoding repeats the
// same header checks, so it relies on no earlier call.
constexpr char kMagic[4] = {'K', 'S', 'T', 'L'};

bool KnownVersion(std::uint8_t version) {
    return version == kInstanceMessageVersion || version == kInstanceActionVersion;
}
}  // namespace

std::optional<QByteArray> EncodeInstanceRequest(const InstanceRequest& request) {
    const QByteArray name = request.fileName.toUtf8();
    if (name.size() > kInstanceMaxNameBytes) return std::nullopt;
    const auto action = static_cast<std::uint8_t>(request.action);
    const bool isAction = request.action != InstanceAction::None;
    if (isAction && (action > kInstanceLastAction || request.shellCommand != -1 || !name.isEmpty()))
        return std::nullopt;
    QByteArray message(kInstanceHeaderSize, '\0');
    char* header = message.data();
    std::copy(std::begin(kMagic), std::end(kMagic), header);
    header[4] = static_cast<char>(isAction ? kInstanceActionVersion : kInstanceMessageVersion);
    // The magic and the version fill offsets 0 to 4, so this number starts at 5 and the length at
    // 9, which ends the header at 13.
    qToBigEndian<qint32>(isAction ? qint32(action) : qint32(request.shellCommand), header + 5);
    qToBigEndian<quint32>(static_cast<quint32>(name.size()), header + 9);
    message.append(name);
    return message;
}

qsizetype InstanceMessageSize(const QByteArray& received) {
    const qsizetype known = std::min<qsizetype>(received.size(), 5);
    // Compares only the bytes that have arrived: "KS" passes and gives 0 below, "KX" gives -1 at
    // once.
    if (!std::equal(received.constData(), received.constData() + std::min<qsizetype>(known, 4), kMagic)) return -1;
    if (known == 5 && !KnownVersion(static_cast<std::uint8_t>(received[4]))) return -1;
    if (received.size() < kInstanceHeaderSize) return 0;
    const quint32 nameBytes = qFromBigEndian<quint32>(received.constData() + 9);
    if (static_cast<std::uint8_t>(received[4]) == kInstanceActionVersion) {
        // An action is the header alone.
        const qint32 action = qFromBigEndian<qint32>(received.constData() + 5);
        if (action < 1 || action > kInstanceLastAction || nameBytes != 0) return -1;
    }
    // Compared while still unsigned: a length of 65536 passes and gives 65549, anything larger is
    // refused before a reader waits for it.
    if (nameBytes > static_cast<quint32>(kInstanceMaxNameBytes)) return -1;
    return kInstanceHeaderSize + static_cast<qsizetype>(nameBytes);
}

std::optional<InstanceRequest> DecodeInstanceRequest(const QByteArray& message) {
    const qsizetype size = InstanceMessageSize(message);
    // The exact match refuses a cut-off name as well as trailing bytes.
    if (size <= 0 || message.size() != size) return std::nullopt;
    const QByteArray name = message.mid(kInstanceHeaderSize);
    if (name.contains('\0')) return std::nullopt;
    // Strict: an invalid sequence is an error, and a leading U+FEFF is kept.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    InstanceRequest request;
    // The conversion runs on this assignment, so hasError must be asked afterwards. Being
    // stateless, the decoder reports a sequence cut off at the end as an error.
    request.fileName = decoder.decode(name);
    if (decoder.hasError()) return std::nullopt;
    const qint32 value = qFromBigEndian<qint32>(message.constData() + 5);
    if (static_cast<std::uint8_t>(message[4]) == kInstanceActionVersion)
        request.action = static_cast<InstanceAction>(value);  // range checked above
    else
        request.shellCommand = value;
    return request;
}

}  // namespace kestrelle::platform
