// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard seen by other programs on a real X server: a password put
// there is plain text that xclip reads back, items travel under the target
// "KestrelleData" both ways, and a block from another program that lies
// about its count inserts nothing. Once another program took the clipboard,
// nothing served to xclip stays in this process's memory.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <cstring>
#include <memory>

#include "../TestTools.h"
#include "MemoryScan.h"
#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "platform/Clipboard.h"
#include "store/ItemBlock.h"
#include "store/PasswordProfile.h"

using kestrelle::CItemList;

namespace {

// Runs xclip with the event loop going, so that this program can answer the
// selection requests xclip makes of it.
QByteArray Xclip(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xclip"), arguments);
    if (!process.waitForStarted(5000)) return "<no xclip>";
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(10000)) {
        process.kill();
        return "<timeout>";
    }
    return process.readAllStandardOutput();
}

// Hands a block to xclip, which then owns the clipboard.
bool OfferWithXclip(const QByteArray& block) {
    QTemporaryFile file;
    if (!file.open()) return false;
    file.write(block);
    file.flush();
    // The server tells this program of the new owner, with the time of the
    // change (QClipboard::dataChanged follows). Only once that is in may
    // this program take the clipboard back: the server ignores a claim
    // dated before the last change.
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    QProcess::execute(QStringLiteral("xclip"),
                      {"-selection", "clipboard", "-t", "KestrelleData", "-i", file.fileName()});
    // xclip serves from the background; wait until the clipboard is its and
    // holds this block (an earlier xclip may still be serving another).
    return QTest::qWaitFor(
        [&block, &changed] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            return !changed.isEmpty() && !QApplication::clipboard()->ownsClipboard() && data &&
                   data->hasFormat("KestrelleData") && data->data("KestrelleData") == block;
        },
        5000);
}

CPasswordItem* Add(CPasswordProfile& profile, const char* description, const char* password) {
    auto item = std::make_unique<CPasswordItem>(&profile);
    item->SetText(0, description, std::strlen(description));
    item->SetText(2, password, std::strlen(password));
    return profile.InsertItem(std::move(item), nullptr);
}

}  // namespace

class XTestClipboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { KESTRELLE_REQUIRE_TOOL("xclip"); }
    void cleanup() { QApplication::clipboard()->clear(); }

    void passwordIsReadByAnotherProgram() {
        kestrelle::platform::CopyPasswordToClipboard(kestrelle::SecretText("p\xC3\xA4ss word"));
        QCOMPARE(Xclip({"-selection", "clipboard", "-o"}), QByteArray("p\xC3\xA4ss word"));
        const QByteArray targets = Xclip({"-selection", "clipboard", "-t", "TARGETS", "-o"});
        QVERIFY(targets.contains("x-kde-passwordManagerHint"));
        QVERIFY(!targets.contains("KestrelleData"));
        QCOMPARE(Xclip({"-selection", "clipboard", "-t", "x-kde-passwordManagerHint", "-o"}), QByteArray("secret"));
    }

    // The exit step takes what this program put there; once another program
    // took the clipboard, its content stays.
    void emptyClipboardTakesOnlyOurs() {
        kestrelle::platform::CopyUserNameToClipboard(kestrelle::SecretText("ours"));
        kestrelle::platform::EmptyClipboard();
        QCOMPARE(Xclip({"-selection", "clipboard", "-o"}), QByteArray());

        kestrelle::platform::CopyUserNameToClipboard(kestrelle::SecretText("ours again"));
        QVERIFY(OfferWithXclip("another program's block"));
        kestrelle::platform::EmptyClipboard();
        QCOMPARE(Xclip({"-selection", "clipboard", "-t", "KestrelleData", "-o"}),
                 QByteArray("another program's block"));
    }

    void itemsGoOutUnderTheirTarget() {
        CPasswordProfile profile;
        CPasswordItem* a = Add(profile, "Bank", "s3cret");
        CItemList list;
        list.AppendRow(a);
        list.SetAllSelected(true);
        QVERIFY(CItemClipboard(&list).CopySelectedItems());
        const QByteArray block = Xclip({"-selection", "clipboard", "-t", "KestrelleData", "-o"});
        const kestrelle::ItemBlock expected = kestrelle::BuildItemBlock({a});
        QCOMPARE(block, QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
        QVERIFY(!Xclip({"-selection", "clipboard", "-t", "TARGETS", "-o"}).contains("UTF8_STRING"));
    }

    void itemsComeInFromAnotherProgram() {
        CPasswordProfile source;
        const kestrelle::ItemBlock built =
            kestrelle::BuildItemBlock({Add(source, "one", "1"), Add(source, "two", "2")});
        const QByteArray block(reinterpret_cast<const char*>(built.data()), qsizetype(built.size()));
        QVERIFY(OfferWithXclip(block));
        QVERIFY(CItemClipboard::ClipboardHasItems());
        CPasswordProfile target;
        CItemClipboard clip(nullptr, true);
        QVERIFY2(clip.PasteItems(&target, nullptr), qPrintable(clip.Reason()));
        QCOMPARE(target.GetItemCount(), 2);
        QCOMPARE(std::string(target.m_pFirstItem->m_pNext->m_szPassword), std::string("2"));

        QByteArray lying = block;
        lying[0] = 5;
        QVERIFY(OfferWithXclip(lying));
        CItemClipboard refused(nullptr, true);
        QVERIFY(!refused.PasteItems(&target, nullptr));
        QVERIFY(refused.Reason().contains("5 items"));
        QCOMPARE(target.GetItemCount(), 2);
    }

    // A password and an item block read by xclip pass through Qt's and
    // xcb's buffers; after xclip has taken the clipboard none of their
    // texts is anywhere in this process.
    void servedSecretsLeaveNoTrace() {
        using namespace memory_scan;
        const std::vector<Marker> markers{MakeMarker("copied password"), MakeMarker("description"),
                                          MakeMarker("user name"), MakeMarker("item password"), MakeMarker("notes")};
        std::vector<Needle> needles = NeedlesOfAll(markers);
        {
            std::string password = Utf8Of(markers[0]);
            kestrelle::platform::CopyPasswordToClipboard(kestrelle::SecretText(password));
            kestrelle::SecureClear(password);
            QByteArray read = Xclip({"-selection", "clipboard", "-o"});
            QCOMPARE(read.size(), qsizetype(16));  // two 2-byte letters and 12 random ones
            kestrelle::SecureZero(read.data(), static_cast<size_t>(read.size()));

            auto profile = std::make_unique<CPasswordProfile>();
            auto made = std::make_unique<CPasswordItem>(profile.get());
            for (int i = 0; i < 4; ++i) {
                std::string text = Utf8Of(markers[static_cast<size_t>(i + 1)]);
                made->SetText(i == 3 ? 4 : i, text.data(), text.size());
                kestrelle::SecureClear(text);
            }
            CPasswordItem* item = profile->InsertItem(std::move(made), nullptr);
            auto list = std::make_unique<CItemList>();
            list->AppendRow(item);
            list->SetAllSelected(true);
            QVERIFY(CItemClipboard(list.get()).CopySelectedItems());
            QByteArray block = Xclip({"-selection", "clipboard", "-t", "KestrelleData", "-o"});
            QCOMPARE(block.size(), qsizetype(4 + 3020));
            kestrelle::SecureZero(block.data(), static_cast<size_t>(block.size()));
            list.reset();
            profile.reset();

            QVERIFY(OfferWithXclip(QByteArray("another program's block")));
            QTRY_VERIFY(!QApplication::clipboard()->ownsClipboard());
        }
        QCoreApplication::processEvents();
        MemoryScan scan(needles);
        const QStringList found = scan.Run();
        QVERIFY(scan.Mappings() > 10);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
    }
};

QTEST_MAIN(XTestClipboard)
#include "xtest_clipboard.moc"
