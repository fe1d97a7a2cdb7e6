// The clipboard seen by other programs on a real X server: a password put
// there is plain text that xclip reads back, items travel under the target
// "KestrelleData" both ways, and a block from another program that lies
// about its count inserts nothing.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <cstring>

#include "../TestTools.h"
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
    QProcess::execute(QStringLiteral("xclip"),
                      {"-selection", "clipboard", "-t", "KestrelleData", "-i", file.fileName()});
    // xclip serves from the background; wait until the clipboard is its.
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(100);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (!QApplication::clipboard()->ownsClipboard() && data && data->hasFormat("KestrelleData")) return true;
    }
    return false;
}

CPasswordItem* Add(CPasswordProfile& profile, const char* description, const char* password) {
    auto* item = new CPasswordItem(&profile);
    item->SetText(0, description, std::strlen(description));
    item->SetText(2, password, std::strlen(password));
    profile.InsertItem(item, nullptr);
    return item;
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
};

QTEST_MAIN(XTestClipboard)
#include "xtest_clipboard.moc"
