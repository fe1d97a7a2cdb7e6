// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Secrets on the system clipboard. A password or user name goes there as
// plain text with the hint that keeps clipboard managers from recording it
// (x-kde-passwordManagerHint: secret). A password is taken off again after
// the delay of the per-user value "Settings/ClipboardSeconds" (30 seconds
// when unset, 0 for never), but only while the clipboard still holds what
// this program put there.
//
// What this program puts there is served from buffers it owns
// (CSecretMimeData) and wipes when the clipboard lets go of them.
#include <QMimeData>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "store/SecretText.h"
#include "store/SettingsKeys.h"

namespace kestrelle::platform {

inline constexpr int kDefaultClipboardSeconds = kClipboardSecondsKey.defaultValue;

// Clipboard content whose bytes live in wiped buffers of its own: every
// reader gets a copy made at the moment it asks, and the bytes are cleared
// when the clipboard deletes the object (replaced, cleared, taken by another
// program). Carries the secret hint from the start.
class CSecretMimeData : public QMimeData {
public:
    CSecretMimeData();
    ~CSecretMimeData() override;
    CSecretMimeData(const CSecretMimeData&) = delete;
    CSecretMimeData& operator=(const CSecretMimeData&) = delete;

    // Replaces the bytes of a format (a copy is taken; the caller wipes its own).
    void SetBytes(const QString& format, std::string_view bytes);
    // The text as "text/plain" in UTF-8.
    void SetUtf8Text(std::string_view utf8) { SetBytes(QStringLiteral("text/plain"), utf8); }

    QStringList formats() const override;
    bool hasFormat(const QString& format) const override;

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override;

private:
    using Bytes = std::vector<char, kestrelle::WipingAllocator<char>>;
    std::map<QString, Bytes> m_formats;
};

// The delay before a copied password is cleared, in seconds; 0: never.
// Negative or unreadable values give the default.
int ClipboardClearSeconds();

// Tells when a timed clear starts (a password copy, also one that replaces an
// earlier one) or ends (cleared, or the content replaced by anything), so a
// window can show the time left (ClipboardClearSecondsLeft()).
class CClipboardClearNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};
CClipboardClearNotifier& ClipboardClearNotifier();

// Whole seconds (rounded, at least 1) until this program takes its password
// off the clipboard; 0 when no clear is pending.
int ClipboardClearSecondsLeft();

// Replaces the clipboard's whole content with data. With clearLater, it is
// taken off again after ClipboardClearSeconds(), if nothing changed the
// clipboard since.
void PutSecretOnClipboard(std::unique_ptr<CSecretMimeData> data, bool clearLater);

// Replaces the clipboard's whole content with the text (its bytes shown as
// UTF-8, or Windows-1252 when not valid UTF-8) marked as a secret.
void CopyUserNameToClipboard(const kestrelle::SecretText& text);
// The same, and clears it again after ClipboardClearSeconds().
void CopyPasswordToClipboard(const kestrelle::SecretText& text);

// Empties the clipboard if it holds what this program put there (the exit
// path, when the settings ask for it); another program's content stays.
void EmptyClipboard();

}  // namespace kestrelle::platform
