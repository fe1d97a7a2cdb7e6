// SPDX-License-Identifier: GPL-3.0-or-later
// Items through the clipboard: what a copy puts there, where a paste puts
// the copies, and blocks from other programs that lie about themselves.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstring>

#include "../ShortWaitSeconds.h"
#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "platform/UserStore.h"
#include "store/ItemBlock.h"
#include "store/PasswordProfile.h"

using kestrelle::CItemList;

namespace {

// The profile takes over the item, and the pointer returned only borrows it. A null position adds
// at the end, so items stand in the chain in the order of the calls. Text 0 is the description and
// text 2 the password; the other texts are not set.
CPasswordItem* Add(CPasswordProfile& profile, const char* description, const char* password = "pw") {
    auto item = std::make_unique<CPasswordItem>(&profile);
    item->SetText(0, description, std::strlen(description));
    item->SetText(2, password, std::strlen(password));
    return profile.InsertItem(std::move(item), nullptr);
}

// Follows the forward links only. A test that changes the chain has to check the backward links by
// itself, as pasteWhere does.
QStringList Chain(const CPasswordProfile& profile) {
    QStringList out;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        out << QString::fromUtf8(item->m_szDescription.c_str());
    return out;
}

// The rows in the order given (as a sorted view shows them).
void Fill(CItemList& list, const std::vector<CPasswordItem*>& rows) {
    list.RemoveAllRows();
    // A null row is passed on as it is; the test of failing copies needs one.
    for (CPasswordItem* item : rows) list.AppendRow(item);
}

// Offers the bare block with no hint and no text, as another program might. The clipboard takes
// over the QMimeData, so it must not be deleted here.
void PutOnClipboard(const QByteArray& block) {
    auto* data = new QMimeData;
    data->setData("KestrelleData", block);
    QApplication::clipboard()->setMimeData(data);
}

// The scratch profile owns the items just until the block is built, and QByteArray copies the
// bytes, so the result depends on neither of them.
QByteArray BlockOf(std::initializer_list<const char*> descriptions) {
    CPasswordProfile scratch;
    std::vector<const CPasswordItem*> items;
    for (const char* d : descriptions) items.push_back(Add(scratch, d));
    const kestrelle::ItemBlock block = kestrelle::BuildItemBlock(items);
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

}  // namespace

class TestItemClipboard : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    // Qt Test runs this once, ahead of the first slot.
    void initTestCase() {
        // The clipboard delay is read from a user store of this test's own.
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
    }
    // All slots share the one clipboard, so what the slot before left there is cleared first.
    void init() { QApplication::clipboard()->clear(); }

    // The rows run against the chain on purpose: a copy that followed the chain would give one,
    // two, four, where the screen order gives four, two, one.
    void copyPutsTheSelectedRowsInRowOrder() {
        CPasswordProfile profile;
        CPasswordItem* one = Add(profile, "one");
        CPasswordItem* two = Add(profile, "two");
        CPasswordItem* three = Add(profile, "three");
        CPasswordItem* four = Add(profile, "four");
        // Only this item gets its own settings. It is the second of the selected rows, so its 9
        // must turn up again in images[1].
        two->m_genSettings = {1, 0, 1, 2, 6, 9};
        CItemList list;
        Fill(list, {four, three, two, one});  // sorted Z-A on screen
        // Rows 0, 2 and 3 are four, two and one; row 1, three, stays out.
        list.SetRowSelected(0, true);
        list.SetRowSelected(2, true);
        list.SetRowSelected(3, true);

        CItemClipboard clip(&list);
        QVERIFY(clip.CopySelectedItems());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        // Without a text format, pasting into an ordinary text field has nothing to insert. The
        // hint checked next is the one by which clipboard managers that know it recognise a
        // secret.
        QVERIFY(!data->hasText());
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        const QByteArray block = data->data("KestrelleData");
        // A count of 4 bytes and 3 images of 3020 bytes each: 4 + 3 * 3020 = 9064.
        QCOMPARE(block.size(), 9064);
        QVERIFY(CItemClipboard::ClipboardHasItems());

        std::vector<kestrelle::ItemImage> images;
        std::string reason;
        QVERIFY(kestrelle::ParseItemBlock(reinterpret_cast<const std::uint8_t*>(block.constData()),
                                          static_cast<size_t>(block.size()), images, reason));
        QCOMPARE(images.size(), size_t(3));
        QCOMPARE(images[0].texts[0].View(), std::string_view("four"));
        QCOMPARE(images[1].texts[0].View(), std::string_view("two"));
        QCOMPARE(images[2].texts[0].View(), std::string_view("one"));
        QCOMPARE(images[1].settings.nMaxLength, 9);
    }

    // Text is put on the clipboard first, so that a copy that cleared it before failing would be
    // noticed at the end.
    void copyFailsWithoutTouchingTheClipboard() {
        QApplication::clipboard()->setText("before");
        CPasswordProfile profile;
        CPasswordItem* one = Add(profile, "one");
        CItemList list;
        Fill(list, {one, nullptr});

        CItemClipboard none(&list);
        QVERIFY(!none.CopySelectedItems());  // nothing selected
        // Selects the good row as well as the one without an item. The copy must fail as a whole
        // and not put out the one item it could.
        list.SetAllSelected(true);
        CItemClipboard broken(&list);
        QVERIFY(!broken.CopySelectedItems());  // a selected row without an item
        CItemClipboard noList(nullptr);
        QVERIFY(!noList.CopySelectedItems());
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        QVERIFY(!CItemClipboard::ClipboardHasItems());
    }

    // The block holds x, y and z, and they must keep that order wherever they go. Pasting before
    // the first item also has to move the start of the chain.
    void pasteWhere_data() {
        QTest::addColumn<int>("before");  // index in the chain, -1 for the end
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("before the second") << 1 << QStringList{"a", "x", "y", "z", "b", "c"};
        QTest::newRow("before the first") << 0 << QStringList{"x", "y", "z", "a", "b", "c"};
        QTest::newRow("at the end") << -1 << QStringList{"a", "b", "c", "x", "y", "z"};
    }
    void pasteWhere() {
        QFETCH(int, before);
        QFETCH(QStringList, expected);
        CPasswordProfile profile;
        std::vector<CPasswordItem*> items{Add(profile, "a"), Add(profile, "b"), Add(profile, "c")};
        PutOnClipboard(BlockOf({"x", "y", "z"}));
        CItemClipboard clip(nullptr, true);
        // The index stands for an item of the profile, and -1 becomes null, which means the end of
        // the chain.
        QVERIFY(clip.PasteItems(&profile, before < 0 ? nullptr : items[static_cast<size_t>(before)]));
        QCOMPARE(clip.PastedCount(), 3);
        QCOMPARE(Chain(profile), expected);
        // Checks what Chain cannot see: nothing stands before the first item, each item names this
        // profile as its owner, and each backward link agrees with the forward one.
        QCOMPARE(profile.m_pFirstItem->m_pPrev, nullptr);
        for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) {
            QCOMPARE(item->m_pProfile, &profile);
            if (item->m_pNext) QCOMPARE(item->m_pNext->m_pPrev, item);
        }
    }

    void pasteIntoAnEmptyProfileAndTwice() {
        CPasswordProfile source;
        CPasswordItem* a = Add(source, "a", "secret a");
        a->m_genSettings = {0, 1, 0, 1, 8, 8};
        CPasswordItem* b = Add(source, "b", "secret b");
        CItemList list;
        Fill(list, {a, b});
        list.SetAllSelected(true);
        // The clipboard object is a temporary and is gone after this line; what it put on the
        // clipboard stays and serves both pastes below.
        QVERIFY(CItemClipboard(&list).CopySelectedItems());

        CPasswordProfile target;
        QVERIFY(CItemClipboard(nullptr, true).PasteItems(&target, nullptr));
        QCOMPARE(Chain(target), QStringList({"a", "b"}));
        // The second paste shows that the first did not use up the block, and that items equal to
        // existing ones are added again here.
        QVERIFY(CItemClipboard(nullptr, true).PasteItems(&target, nullptr));
        QCOMPARE(Chain(target), QStringList({"a", "b", "a", "b"}));
        QVERIFY(CItemClipboard::ClipboardHasItems());  // the block stays

        // Copies, not the originals: independent items with every field.
        CPasswordItem* copy = target.m_pFirstItem;
        QVERIFY(copy != a);
        QCOMPARE(std::string(copy->m_szPassword), std::string("secret a"));
        QCOMPARE(copy->m_genSettings.nMatchCase, 1);
        QCOMPARE(copy->m_genSettings.nMinLength, 8);
        // The chain is a, b, a, b, so two steps on from the changed item stands the copy of the
        // same original from the second paste. It must keep its own text.
        copy->SetText(0, "changed", 7);
        QCOMPARE(std::string(target.m_pFirstItem->m_pNext->m_pNext->m_szDescription), std::string("a"));
    }

    // Each row spoils one thing in a good block of 4 + 2 * 3020 = 6044 bytes. The count comes
    // first, with its lowest byte in front.
    void blocksThatLieInsertNothing_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("reasonPart");
        QByteArray valid = BlockOf({"x", "y"});
        QByteArray zero = valid;
        zero[0] = 0;
        QTest::newRow("zero items") << zero << "holds 0 items";
        QByteArray negative = valid;
        // Sets the highest byte of the count: 0x80000002 read as a signed number is -2147483648 +
        // 2 = -2147483646.
        negative[3] = '\x80';
        QTest::newRow("negative count") << negative << "holds -2147483646 items";
        QByteArray more = valid;
        // Claims 3 items, while the 6040 bytes after the count hold 2 images of 3020.
        more[0] = 3;
        QTest::newRow("count larger than the data") << more << "has room for 2";
        // Leaves 6039 bytes after the count, one short of two images, so there is room for only 1
        // although the count still says 2.
        QByteArray shortBlock = valid.left(valid.size() - 1);
        QTest::newRow("one byte short") << shortBlock << "has room for 1";
        QByteArray noNul = valid;
        // Skips the count, the first image and the 599 bytes of the second description, then fills
        // the 599 bytes of the user name without a closing zero. The size of the block does not
        // change, so only a look at the texts can find this.
        noNul.replace(4 + 3020 + 599, 599, QByteArray(599, 'u'));
        QTest::newRow("user name without end") << noNul << "user name of item 2";
        // The length is given because the bytes contain a zero, where a plain string would end.
        // Two bytes cannot hold the count of four.
        QTest::newRow("too short for a count") << QByteArray("\x01\x00", 2) << "too short";
    }
    void blocksThatLieInsertNothing() {
        QFETCH(QByteArray, block);
        QFETCH(QString, reasonPart);
        CPasswordProfile profile;
        CPasswordItem* a = Add(profile, "a");
        PutOnClipboard(block);
        QVERIFY(CItemClipboard::ClipboardHasItems());  // enabling does not look inside
        CItemClipboard clip(nullptr, true);
        // Pastes before an existing item. In the row where only item 2 is bad, the sound item 1
        // must not get in either, so the whole block has to be checked before the first insertion.
        QVERIFY(!clip.PasteItems(&profile, a));
        QVERIFY2(clip.Reason().contains(reasonPart), qPrintable(clip.Reason()));
        QCOMPARE(Chain(profile), QStringList{"a"});
        QCOMPARE(clip.PastedCount(), 0);
    }

    // Item images on the clipboard are secrets: they leave after the delay
    // of a copied password, but only while the clipboard still holds them.
    void copiedItemsLeaveAfterTheDelay() {
        // Stands in for one second of the delay. With the setting at 1, the block is due to leave
        // after about 250 ms.
        constexpr int kSecondMs = 250;
        const kestrelle::test_tools::ShortWaitSeconds quick(kSecondMs);
        kestrelle::platform::CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 1);
        CPasswordProfile profile;
        CItemList list;
        Fill(list, {Add(profile, "a", "secret a")});
        list.SetAllSelected(true);
        QVERIFY(CItemClipboard(&list).CopySelectedItems());
        QVERIFY(CItemClipboard::ClipboardHasItems());
        QCOMPARE(QApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // Keeps the event loop running and goes on as soon as the block is gone; the 5000 ms are
        // only the limit for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!CItemClipboard::ClipboardHasItems(), 5000);

        // Replaced since: the later content stays past the block's time.
        QVERIFY(CItemClipboard(&list).CopySelectedItems());
        QApplication::clipboard()->setText("copied by the user since");
        bool due = false;
        // Fires after 250 * 6 / 5 = 300 ms, past the 250 ms at which the second block would have
        // been cleared. Looking at the clipboard earlier would prove nothing.
        QTimer::singleShot(kSecondMs * 6 / 5, [&due] { due = true; });  // after the block's clear
        QTRY_VERIFY_WITH_TIMEOUT(due, 5000);
        QCOMPARE(QApplication::clipboard()->text(), QString("copied by the user since"));
        // Takes the short delay out of the store again, so that it does not apply to the slots
        // that follow.
        kestrelle::platform::CUserSettings().Store().remove("Settings/ClipboardSeconds");
    }

    void nothingToPaste() {
        QApplication::clipboard()->setText("just text");
        QVERIFY(!CItemClipboard::ClipboardHasItems());
        CPasswordProfile profile;
        CItemClipboard clip(nullptr, true);
        QVERIFY(!clip.PasteItems(&profile, nullptr));
        // Having no block is not an error to explain: the paste returns false and gives no reason,
        // whereas a block that lies gives one.
        QVERIFY(clip.Reason().isEmpty());
        QCOMPARE(profile.GetItemCount(), 0);
    }
};

// The macro creates the application object that the clipboard calls in these tests depend on.
QTEST_MAIN(TestItemClipboard)
#include "test_item_clipboard.moc"
