// SPDX-License-Identifier: GPL-3.0-or-later
// The readers on Qt Core: the tips file, the instance message and the search
// history values of the per-user store.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "app/TipReader.h"
#include "doc/FindHistoryValues.h"
#include "platform/InstanceMessage.h"
#include "platform/UserStore.h"

namespace kestrelle::fuzz {
namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Qt's warnings about refused input (a seek past the end, a bad store
// line) would flood the fuzzer's output; the checks here judge the results.
void Quiet() {
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)installed;
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace

void ReadTipsBytes(const std::uint8_t* data, std::size_t size) {
    Quiet();
    if (size < 2) return;
    // The position kept from the last run comes from the settings, so it is
    // outside input too.
    const qint64 position = (qint64(data[0]) << 8 | data[1]) - 16;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(Bytes(data + 2, size - 2));
    Check(buffer->open(QIODevice::ReadOnly));
    CTipReader reader(std::move(buffer));
    (void)reader.Seek(position);

    QByteArray tip;
    for (int i = 0; i < 8; ++i) {
        if (reader.ReadNext(tip) != CTipReader::Result::Tip) break;
        Check(!tip.isEmpty() && tip.size() <= CTipReader::kMaxPiece);
        Check(tip.front() != ' ' && tip.front() != '\t' && tip.front() != '\n' && tip.front() != ';');
        Check(reader.Position() >= 0 && reader.Position() <= qint64(size - 2));
        (void)TipDisplayText(DecodeTip(tip));
    }
}

void DecodeInstanceBytes(const std::uint8_t* data, std::size_t size) {
    Quiet();
    using namespace kestrelle::platform;
    const QByteArray message = Bytes(data, size);
    const qsizetype whole = InstanceMessageSize(message);
    // The reader gets the message in pieces: no piece may claim another size
    // than the whole once its header is there.
    for (qsizetype n = 0; n <= message.size() && n <= kInstanceHeaderSize + 1; ++n) {
        const qsizetype partial = InstanceMessageSize(message.first(n));
        if (whole > 0) Check(partial == 0 || partial == whole);
    }
    const auto request = DecodeInstanceRequest(message);
    if (!request) return;
    Check(whole == message.size());
    const auto encoded = EncodeInstanceRequest(*request);
    Check(encoded && *encoded == message);
}

void ReadFindHistoryBytes(const std::uint8_t* data, std::size_t size) {
    Quiet();
    static QTemporaryDir folder;
    static unsigned serial = 0;
    // A fresh name each time: QSettings keeps files it read in a cache.
    const QString path = folder.filePath(QStringLiteral("store-%1.conf").arg(++serial));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly));
        Check(file.write(Bytes(data, size)) == qint64(size));
    }
    std::vector<std::string> history;
    std::string last;
    {
        platform::CUserSettings settings(path);
        QSettings& store = settings.Store();
        // Nothing of a refused file is read.
        if (platform::HoldsSerializedValue(Bytes(data, size))) Check(store.allKeys().isEmpty());
        // Without Qt's deserializer only texts, byte arrays, the geometry
        // values and lists of them come out of the file.
        for (const QString& key : store.allKeys()) {
            const QVariant value = store.value(key);
            const QVariantList items = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
            for (const QVariant& item : items) {
                const int type = item.typeId();
                Check(!item.isValid() || type == QMetaType::QString || type == QMetaType::QByteArray ||
                      type == QMetaType::QStringList || type == QMetaType::QRect || type == QMetaType::QSize ||
                      type == QMetaType::QPoint);
            }
        }
        store.beginGroup(QStringLiteral("Find"));
        ReadHistoryValues(store, history, last);
    }
    QFile::remove(path);
    for (const std::string& text : history) Check(!text.empty() && text.size() < 600);
    Check(last.size() < 600);
}

}  // namespace kestrelle::fuzz
