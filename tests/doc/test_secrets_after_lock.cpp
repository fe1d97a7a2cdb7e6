// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing readable while locked: a profile is made, saved, closed and
// opened again, searched, its password and its items are copied to the
// clipboard, the item editor is open on the first item -- and then every
// profile is locked. The editor is cancelled, the clipboard emptied, the profile stays
// open in its window, and the process's whole memory holds no marker text of
// it (item texts, master password) in any encoding (MemoryScan.h). The
// master password then unlocks everything.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <cstring>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "MemoryScan.h"
#include "ProfileTestSupport.h"
#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/ListCommands.h"
#include "doc/Locking.h"
#include "doc/ProfileLocker.h"
#include "pages/KestrelleAddP.h"
#include "pages/KestrelleFindP.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/SecureMemory.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace memory_scan;

class TestSecretsAfterLock : public QObject {
    Q_OBJECT

private slots:
    void nothingOfALockedProfileStaysInMemory() {
        const std::vector<Marker> markers = ItemFieldMarkers();
        std::vector<Needle> needles = NeedlesOfAll(markers);
        // The four texts the search field searches, as its index holds them.
        for (std::size_t searched : {0, 1, 3, 4})
            for (Needle& n : NeedlesOf(UpperCaseOf(markers[searched]))) needles.push_back(std::move(n));

        DocFixture world;
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        const QString path = world.PathOf(QStringLiteral("Locked.KSF"));
        {
            QString master = QStringOf(markers[5]);
            CKestrelleDoc* made = world.NewProfile(QStringLiteral("Locked"), master);
            Wipe(master);
            QVERIFY(made);
            std::string texts[5];
            for (int i = 0; i < 5; ++i) texts[i] = Utf8Of(markers[static_cast<size_t>(i)]);
            // Last, so that it is the last row drawn.
            AddItems(made,
                     {{"plain", "someone", "pw"},
                      {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()}});
            for (std::string& t : texts) kestrelle::SecureClear(t);
            QVERIFY(world.SaveAs(made, path));
            world.CloseAll();
        }
        QString master = QStringOf(markers[5]);
        CKestrelleDoc* document = world.OpenProfile(path, master);
        Wipe(master);
        QVERIFY(document);
        CKestrelleView* view = world.ActiveView();
        QVERIFY(view);
        // The search field's index of the texts made and kept: a word typed
        // and taken away again, with no change of the items after it.
        view->SetFilterText(QStringLiteral("plain"));
        QCOMPARE(view->List()->RowCount(), 1);
        view->SetFilterText(QString());
        view->List()->SetRowSelected(1, true);
        // Drawn as the user sees it (the style keeps what it drew last).
        view->grab();
        QVERIFY(world.Frame()->OnCommand(ID_EDIT_COPY));
        QVERIFY(world.Frame()->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QVERIFY(QApplication::clipboard()->mimeData()->hasText());

        // Locked while the item editor shows the first item: the editor is
        // cancelled, and the lock follows once its command has returned.
        kestrelle::CProfileLocker locker(&world.App()->Profiles());
        bool editorShown = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            editorShown = !static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editDescription->text().isEmpty();
            locker.LockAll();
            QVERIFY(!sheet.isVisible());
        });
        QVERIFY(world.Frame()->OnCommand(ID_ITEM_MODIFY));
        QVERIFY(editorShown);
        QTRY_VERIFY(document->IsLocked());
        QVERIFY(!QApplication::clipboard()->mimeData() || QApplication::clipboard()->mimeData()->formats().isEmpty());
        profile_tests::Settle();

        MemoryScan scan(needles);
        const QStringList found = scan.Run();
        QVERIFY(scan.Mappings() > 10);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));

        // Still the profile's window, and its password opens it again.
        QVERIFY(view->LockPanel());
        master = QStringOf(markers[5]);
        view->LockPanel()->PasswordEdit()->setText(master);
        Wipe(master);
        emit view->LockPanel()->unlockRequested();
        QVERIFY(!document->IsLocked());
        QCOMPARE(view->List()->RowCount(), 2);
        QCOMPARE(SelectedRows(view), QList<int>({1}));
    }

    // The texts searched for with Find, kept in memory only ("Remember find
    // history" off), are wiped at the lock: none stays in the process.
    void findTextsAreWipedAtTheLock() {
        const std::vector<Marker> markers{MakeMarker("first find text"), MakeMarker("second find text")};
        std::vector<Needle> needles = NeedlesOfAll(markers);

        DocFixture world;
        QVERIFY(CFindHistory::SetRemembered(false));
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("Finds"), QStringLiteral("pw"));
        QVERIFY(document);
        AddItems(document, {{"plain", "someone", "pw"}});
        CKestrelleView* view = world.ActiveView();
        QVERIFY(view);
        CFindHistory& history = world.App()->FindHistory();
        for (const Marker& marker : markers) {
            testing::QueueSheetAnswer([&marker](CPropertySheet& sheet) {
                QString text = QStringOf(marker);
                static_cast<CKestrelleFindP*>(sheet.Page(0))->m_comboFind->setEditText(text);
                Wipe(text);
                QVERIFY(sheet.PressOK());
            });
            const kestrelle::FindResult result = kestrelle::FindItem(*view->List(), &history, view);
            QCOMPARE(result.row, -1);  // not found: nothing of the profile is selected
        }
        QCOMPARE(history.m_history.size(), markers.size());

        kestrelle::CProfileLocker locker(&world.App()->Profiles(), &history);
        locker.LockAll();
        QTRY_VERIFY(document->IsLocked());
        profile_tests::Settle();
        MemoryScan scan(needles);
        const QStringList found = scan.Run();
        QVERIFY(scan.Mappings() > 10);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
        QVERIFY(history.m_history.empty());
        QVERIFY(history.m_strLastText.empty());
        QVERIFY(!CUserSettings().Store().childGroups().contains(QStringLiteral("Find")));  // nor was any written
    }

    // The undo history holds item texts (a deleted item, an edited item's
    // old texts); the lock drops it. A text the open editor could not give
    // its item waits sealed, and comes back only after the unlock.
    void nothingOfTheUndoHistoryOrTheEditorStaysInMemory() {
        const std::vector<Marker> markers{MakeMarker("deleted password"), MakeMarker("replaced password"),
                                          MakeMarker("kept note")};
        std::vector<Needle> needles = NeedlesOfAll(markers);

        DocFixture world;
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("History"), QStringLiteral("pw"));
        QVERIFY(document);
        {
            std::string deleted = Utf8Of(markers[0]);
            std::string replaced = Utf8Of(markers[1]);
            AddItems(document, {{"gone", "", deleted.c_str()}, {"edited", "", replaced.c_str()}, {"noted"}});
            kestrelle::SecureClear(deleted);
            kestrelle::SecureClear(replaced);
        }
        CKestrelleView* view = world.ActiveView();
        view->List()->SetRowSelected(0, true);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(world.Frame()->OnCommand(ID_ITEM_DELETE));
        QVERIFY(world.Frame()->OnCommand(ID_EDIT_UNDO));
        QVERIFY(world.Frame()->OnCommand(ID_EDIT_REDO));  // held by the step again
        view->List()->SetAllSelected(false);
        view->List()->SetRowSelected(0, true);
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editPassword->setText(QStringLiteral("new"));
            sheet.PressOK();
        });
        QVERIFY(world.Frame()->OnCommand(ID_ITEM_MODIFY));
        QVERIFY(document->CanUndo());

        // Locked with the editor open on "noted" and a note whose line
        // breaks make it too long for the item once stored.
        view->List()->SetAllSelected(false);
        view->List()->SetRowSelected(1, true);
        kestrelle::CProfileLocker locker(&world.App()->Profiles());
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QString note = QStringOf(markers[2]) + QString(QStringLiteral("\nn")).repeated(240);
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editAdditionalInfo->setPlainText(note);
            Wipe(note);
            locker.LockAll();
        });
        QVERIFY(world.Frame()->OnCommand(ID_ITEM_MODIFY));
        QTRY_VERIFY(document->IsLocked());
        QVERIFY(view->HasEditorToResume());
        profile_tests::Settle();

        {
            MemoryScan scan(needles);
            const QStringList found = scan.Run();
            QVERIFY(scan.Mappings() > 10);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
        }

        // Unlocked: the editor is back with the note.
        bool noteBack = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QString shown = static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editAdditionalInfo->toPlainText();
            QString expected = QStringOf(markers[2]) + QString(QStringLiteral("\nn")).repeated(240);
            noteBack = shown == expected;
            Wipe(shown);
            Wipe(expected);
            sheet.PressCancel();
        });
        QVERIFY(document->Unlock(kestrelle::SecretText("pw")));
        QTRY_COMPARE(testing::PendingSheetAnswers(), 0);
        QVERIFY(noteBack);
        QVERIFY(!document->CanUndo());
    }
};

QTEST_MAIN(TestSecretsAfterLock)
#include "test_secrets_after_lock.moc"
