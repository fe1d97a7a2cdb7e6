// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clipboard.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string>

#include "platform/UserStore.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"
#include "store/WaitSeconds.h"

namespace kestrelle::platform {

namespace {

// What this program put there last. The clipboard deletes it when anything
// replaces it (this program or another), which clears the pointer, so a later
// object at the same address is never taken for it.
QPointer<QMimeData>& LastPut() {
    static QPointer<QMimeData> last;
    return last;
}

// xcb copies each request that fits into its 16 KB output buffer, which
// lives as long as the connection: the last content served to another
// program (a password, an item block) stays there until later requests
// happen to cover it. One do-nothing request as large as that buffer,
// sent from its start, overwrites all of it.
void OverwriteXcbOutputBuffer() {
    if (QCoreApplication::closingDown() || !qGuiApp) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) return;
    constexpr std::size_t kOutputBuffer = 16384;  // xcb's XCB_QUEUE_BUFFER_SIZE
    static const char zeros[kOutputBuffer - 4] = {};
    std::uint8_t header[4] = {127, 0, 0, 0};  // NoOperation; xcb fills in the length
    iovec parts[4];
    parts[2] = {header, sizeof header};
    parts[3] = {const_cast<char*>(zeros), sizeof zeros};
    xcb_protocol_request_t request{};
    request.count = 2;
    request.opcode = 127;
    request.isvoid = 1;
    xcb_flush(connection);  // the buffer starts empty
    xcb_send_request(connection, 0, parts + 2, &request);
    xcb_flush(connection);
}

// The content a timed clear waits for and when it is due; the pointer clears
// itself when the content goes, so a replaced password counts as no clear.
struct PendingClear {
    QPointer<QMimeData> data;
    QDeadlineTimer due;
};
PendingClear& Pending() {
    static PendingClear pending;
    return pending;
}

bool StillOurs(const QMimeData* put) {
    return put != nullptr && QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) == put;
}

void PutText(const kestrelle::SecretText& text, bool clearLater) {
    auto data = std::make_unique<CSecretMimeData>();
    std::string utf8 = kestrelle::StoredTextToUtf8(text.View());
    data->SetUtf8Text(utf8);
    kestrelle::SecureClear(utf8);
    PutSecretOnClipboard(std::move(data), clearLater);
}

}  // namespace

CSecretMimeData::CSecretMimeData() { SetBytes(QStringLiteral("x-kde-passwordManagerHint"), "secret"); }

CSecretMimeData::~CSecretMimeData() {
    for (auto& [format, bytes] : m_formats) kestrelle::SecureZero(bytes.data(), bytes.size());
    OverwriteXcbOutputBuffer();
}

void CSecretMimeData::SetBytes(const QString& format, std::string_view bytes) {
    Bytes& slot = m_formats[format];
    kestrelle::SecureZero(slot.data(), slot.size());
    slot.assign(bytes.begin(), bytes.end());
}

QStringList CSecretMimeData::formats() const {
    QStringList list;
    for (const auto& entry : m_formats) list << entry.first;
    return list;
}

bool CSecretMimeData::hasFormat(const QString& format) const { return m_formats.count(format) != 0; }

QVariant CSecretMimeData::retrieveData(const QString& format, QMetaType type) const {
    const auto found = m_formats.find(format);
    if (found == m_formats.end()) return QVariant();
    const Bytes& bytes = found->second;
    if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

CClipboardClearNotifier& ClipboardClearNotifier() {
    static CClipboardClearNotifier* notifier = [] {
        auto* made = new CClipboardClearNotifier;
        // Any change of the clipboard may end the wait (cleared, taken by
        // another program, our own next copy); listeners ask what is left.
        if (qGuiApp) {
            made->setParent(qGuiApp);
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, made,
                             &CClipboardClearNotifier::changed);
        }
        return made;
    }();
    return *notifier;
}

int ClipboardClearSecondsLeft() {
    const PendingClear& pending = Pending();
    if (!StillOurs(pending.data)) return 0;
    const qint64 left = pending.due.remainingTime();
    const qint64 second = kestrelle::WaitSecond().count();
    return left <= 0 ? 1 : std::max(1, static_cast<int>((left + second / 2) / second));
}

int ClipboardClearSeconds() { return CUserSettings().Int(kClipboardSecondsKey); }

void PutSecretOnClipboard(std::unique_ptr<CSecretMimeData> data, bool clearLater) {
    QPointer<QMimeData> mine = data.get();
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
    LastPut() = mine;
    const int seconds = clearLater ? ClipboardClearSeconds() : 0;
    const std::chrono::milliseconds delay = kestrelle::WaitSeconds(seconds);
    Pending() = seconds > 0 ? PendingClear{mine, QDeadlineTimer(delay)} : PendingClear{};
    emit ClipboardClearNotifier().changed();
    if (seconds <= 0) return;
    QTimer::singleShot(delay, QCoreApplication::instance(), [mine] {
        // Only what this copy put there, and only while it is still there:
        // a later copy or another program's content stays.
        if (StillOurs(mine)) QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    });
}

void CopyUserNameToClipboard(const kestrelle::SecretText& text) { PutText(text, false); }

void CopyPasswordToClipboard(const kestrelle::SecretText& text) { PutText(text, true); }

void EmptyClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Asking whether the content is ours never asks the owner for it.
    if (clipboard->ownsClipboard() || StillOurs(LastPut())) clipboard->clear(QClipboard::Clipboard);
}

}  // namespace kestrelle::platform
