#include "platform/Clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/UserStore.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle::platform {

namespace {

// Counts every change of the clipboard's content, by this program or
// another: a pending clear acts only when nothing changed since its copy
// (a pointer alone could match a later object at the same address).
quint64& CopySerial() {
    static quint64 serial = 0;
    static const bool watching = [] {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [] { ++serial; });
        return true;
    }();
    (void)watching;
    return serial;
}

const QMimeData*& LastSecretData() {
    static const QMimeData* data = nullptr;
    return data;
}

const QMimeData* PutSecret(const kestrelle::SecretText& text) {
    std::string utf8 = kestrelle::StoredTextToUtf8(text.View());
    QString shown = QString::fromStdString(utf8);
    kestrelle::SecureClear(utf8);
    auto data = std::make_unique<QMimeData>();
    data->setText(shown);
    kestrelle::SecureZero(shown.data(), static_cast<size_t>(shown.size()) * sizeof(QChar));
    MarkAsSecret(*data);
    const QMimeData* put = data.get();
    CopySerial();  // watching from before the change
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
    LastSecretData() = put;
    return put;
}

}  // namespace

void MarkAsSecret(QMimeData& data) {
    data.setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
}

int ClipboardClearSeconds() {
    const auto store = OpenUserStore();
    bool ok = false;
    const int seconds = store->value(QStringLiteral("Settings/ClipboardSeconds"), kDefaultClipboardSeconds).toInt(&ok);
    return ok && seconds >= 0 ? seconds : kDefaultClipboardSeconds;
}

void CopyUserNameToClipboard(const kestrelle::SecretText& text) { PutSecret(text); }

void CopyPasswordToClipboard(const kestrelle::SecretText& text) {
    const QMimeData* put = PutSecret(text);
    const int seconds = ClipboardClearSeconds();
    if (seconds <= 0) return;
    const quint64 serial = CopySerial();
    QTimer::singleShot(std::chrono::seconds(seconds), QCoreApplication::instance(), [serial, put] {
        // Only what this copy put there, and only while it is still there:
        // a later copy or another program's content stays.
        if (serial != CopySerial() || LastSecretData() != put) return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->mimeData(QClipboard::Clipboard) != put) return;
        clipboard->clear(QClipboard::Clipboard);
        LastSecretData() = nullptr;
    });
}

void EmptyClipboard() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    LastSecretData() = nullptr;
}

}  // namespace kestrelle::platform
