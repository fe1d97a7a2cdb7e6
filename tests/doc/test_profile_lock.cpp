// SPDX-License-Identifier: GPL-3.0-or-later
// A locked profile on the offscreen platform: the image it is kept in while
// locked (the profile file sealed in memory), what the window shows and
// keeps across a lock (rows, order, sort, selection, scroll position,
// modified flag, title), a wrong password said in the window, the commands
// greyed while locked, and a save of a locked profile asking its password.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "session/LockedImage.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::SecretText;

namespace {

QStringList RowTexts(const CKestrelleView* view) {
    QStringList texts;
    for (int row = 0; row < view->List()->RowCount(); ++row) texts << view->List()->RowText(row, 0);
    return texts;
}

bool DigestIsZero(const CPasswordProfile& profile) {
    for (std::uint8_t byte : profile.m_digest)
        if (byte != 0) return false;
    return true;
}

// Types a password in the window's unlock field and presses "Unlock".
void UnlockInWindow(CKestrelleView* view, const QString& password) {
    kestrelle::CLockPanel* panel = view->LockPanel();
    QVERIFY(panel);
    panel->PasswordEdit()->setText(password);
    QTest::mouseClick(panel->UnlockButton(), Qt::LeftButton);
}

}  // namespace

class TestProfileLock : public QObject {
    Q_OBJECT

private slots:
    // The image is the profile file as a save writes it: it opens with the
    // master password alone, holds no item text in the clear, and the
    // profile it came from is left with its name only.
    void imageIsTheProfileSealedUnderItsPassword() {
        CPasswordProfile profile;
        profile.SetName("Vault");
        profile.SetMasterPassword("open sesame");
        for (const char* description : {"first entry", "second entry"}) {
            auto item = std::make_unique<CPasswordItem>(&profile);
            item->SetText(0, description, std::strlen(description));
            item->SetText(2, "hunter2-password", 16);
            profile.InsertItem(std::move(item), nullptr);
        }
        kestrelle::CLockedImage image;
        bool letGoWithItems = false;
        QVERIFY(image.Seal(profile, [&] { letGoWithItems = profile.GetItemCount() == 2; }));
        QVERIFY(letGoWithItems);
        QCOMPARE(profile.GetItemCount(), 0);
        QVERIFY(profile.m_pFirstItem == nullptr);
        QVERIFY(DigestIsZero(profile));
        QCOMPARE(profile.GetName(), std::string("Vault"));

        const QByteArray bytes(reinterpret_cast<const char*>(image.ImageBytes().data()),
                               qsizetype(image.ImageBytes().size()));
        QVERIFY(!bytes.contains("first entry"));
        QVERIFY(!bytes.contains("hunter2-password"));
        kestrelle::CMemoryStream file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        CPasswordProfile reader;
        QVERIFY(reader.Load(file, "open sesame"));
        QCOMPARE(reader.GetItemCount(), 2);
        QCOMPARE(std::string(reader.m_pFirstItem->m_szDescription), std::string("first entry"));

        // A wrong password opens nothing and keeps the image for the next try.
        QVERIFY(!image.Open(profile, "open sesame!"));
        QCOMPARE(profile.GetItemCount(), 0);
        QCOMPARE(profile.GetName(), std::string("Vault"));
        QVERIFY(image.IsSealed());
        QVERIFY(image.Open(profile, "open sesame"));
        QVERIFY(!image.IsSealed());
        QCOMPARE(profile.GetItemCount(), 2);
        QVERIFY(profile.CheckMasterPassword("open sesame"));
        QCOMPARE(std::string(profile.m_pFirstItem->m_pNext->m_szPassword), std::string("hunter2-password"));
    }

    // Rows in an order no refill makes (sorted A-Z, then an item added,
    // which a refill puts last), two rows selected, the list scrolled: all
    // of it comes back, and so do the modified flag and the title.
    void unlockBringsTheWindowBackAsItWas() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("Kept"), QStringLiteral("right horse"));
        QVERIFY(document);
        std::vector<std::string> names;
        for (int i = 0; i < 120; ++i) names.push_back("item " + std::to_string((i * 37) % 120));
        std::vector<ItemTexts> items;
        for (const std::string& name : names) items.push_back({name.c_str(), "user", "pw"});
        AddItems(document, items);
        CKestrelleView* view = world.ActiveView();
        QVERIFY(view);
        QVERIFY(world.Run(document, ID_VIEW_SORT_AZ));
        AddItem(document, "aaa added after the sort");
        QCOMPARE(view->SortOrder(), 1);
        QCOMPARE(view->List()->RowText(0, 0), QStringLiteral("aaa added after the sort"));  // the sort holds
        view->List()->SetRowSelected(3, true);
        view->List()->SetRowSelected(70, true);
        view->List()->doItemsLayout();
        view->List()->verticalScrollBar()->setValue(40);
        const QStringList rowsBefore = RowTexts(view);
        const QList<int> selectedBefore = SelectedRows(view);
        const int scrollBefore = view->List()->verticalScrollBar()->value();
        QVERIFY(scrollBefore > 0);
        const QString titleBefore = document->GetTitle();
        QVERIFY(document->IsModified());

        QVERIFY(document->Lock());
        QVERIFY(document->IsLocked());
        QCOMPARE(view->List()->RowCount(), 0);
        QCOMPARE(document->m_profile.GetItemCount(), 0);
        QVERIFY(DigestIsZero(document->m_profile));
        QVERIFY(document->IsModified());
        QCOMPARE(document->GetTitle(), titleBefore);
        kestrelle::CLockPanel* panel = view->LockPanel();
        QVERIFY(panel && panel->isVisible() && !view->List()->isVisible());
        QCOMPARE(panel->NameLabel()->text(), QStringLiteral("Kept"));
        QCOMPARE(panel->PasswordEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!panel->PasswordEdit()->accessibleName().isEmpty());
        QVERIFY(panel->findChildren<QLabel*>().size() > 0);
        bool hasBuddy = false;
        for (QLabel* label : panel->findChildren<QLabel*>()) hasBuddy |= label->buddy() == panel->PasswordEdit();
        QVERIFY(hasBuddy);

        UnlockInWindow(view, QStringLiteral("right horse "));
        QVERIFY(document->IsLocked());
        QCOMPARE(view->LockPanel()->MessageLabel()->text(), QStringLiteral("The master password is wrong."));
        QVERIFY(view->LockPanel()->PasswordEdit()->text().isEmpty());

        // Enter in the field unlocks as the button does (the panel goes once
        // the key's event is over).
        view->LockPanel()->PasswordEdit()->setText(QStringLiteral("right horse"));
        QTest::keyClick(view->LockPanel()->PasswordEdit(), Qt::Key_Return);
        QVERIFY(!document->IsLocked());
        QVERIFY(!view->LockPanel());
        QVERIFY(view->List()->isVisible());
        QCOMPARE(RowTexts(view), rowsBefore);
        QCOMPARE(SelectedRows(view), selectedBefore);
        QCOMPARE(view->SortOrder(), 1);
        QCOMPARE(view->List()->verticalScrollBar()->value(), scrollBefore);
        QVERIFY(document->IsModified());
        QCOMPARE(document->GetTitle(), titleBefore);
        QCOMPARE(document->m_profile.GetItemCount(), 121);
        QVERIFY(document->m_profile.CheckMasterPassword("right horse"));
    }

    // A saved profile stays unmodified through a lock; a second window on
    // it is locked and unlocked with it.
    void everyWindowOfTheProfileFollows() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("Twice"), QStringLiteral("pw"));
        QVERIFY(document);
        AddItems(document, {{"one"}, {"two"}});
        QVERIFY(world.SaveAs(document, world.PathOf(QStringLiteral("Twice.KSF"))));
        QVERIFY(!document->IsModified());
        QVERIFY(world.Frame()->OnCommand(ID_WINDOW_NEW));
        QCOMPARE(document->Views().size(), size_t(2));
        QVERIFY(document->Lock());
        for (CKestrelleView* view : document->Views()) QVERIFY(view->LockPanel());
        QVERIFY(!document->IsModified());
        auto* second = qobject_cast<CKestrelleView*>(document->Views().back());
        UnlockInWindow(second, QStringLiteral("pw"));
        for (CKestrelleView* view : document->Views()) {
            auto* shown = qobject_cast<CKestrelleView*>(view);
            QVERIFY(!shown->LockPanel());
            QCOMPARE(RowTexts(shown), QStringList({"one", "two"}));
        }
        QVERIFY(!document->IsModified());
    }

    // What needs the items, the key or the file is greyed while locked (and
    // does not run); Close and the font stay. Each command is
    // first seen enabled, so a greyed one means the lock greyed it.
    void commandsOnTheItemsAreGreyedWhileLocked() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("Grey"), QStringLiteral("pw"));
        QVERIFY(document);
        // Two undoable steps, one of them undone: Undo and Redo both at hand.
        for (const char* description : {"one", "two"}) {
            std::vector<std::unique_ptr<CPasswordItem>> items;
            items.push_back(std::make_unique<CPasswordItem>());
            items.back()->SetText(0, description, std::strlen(description));
            items.back()->SetText(2, "secret", 6);
            document->AddItems(std::move(items), QStringLiteral("Add"));
        }
        document->Undo();
        world.ActiveView()->List()->SetRowSelected(0, true);
        QVERIFY(world.Run(document, ID_EDIT_COPY));  // Paste has items to take
        const struct {
            int id;
            const char* name;
        } needsUnlocked[] = {
            {ID_EDIT_UNDO, "Undo"},
            {ID_EDIT_REDO, "Redo"},
            {ID_EDIT_CUT, "Cut"},
            {ID_EDIT_COPY, "Copy"},
            {ID_EDIT_PASTE, "Paste"},
            {ID_EDIT_SELECT_ALL, "Select All"},
            {ID_ITEM_PASSWORD_TO_CLIPBOARD, "Password to Clipboard"},
            {ID_ITEM_USERNAME_TO_CLIPBOARD, "User name to Clipboard"},
            {ID_ITEM_ADD, "Add"},
            {ID_ITEM_DELETE, "Delete"},
            {ID_ITEM_MODIFY, "Modify"},
            {ID_ITEM_GOTO, "Go To"},
            {ID_EDIT_FIND, "Find"},
            {ID_EDIT_FIND_NEXT, "Find Next"},
            {ID_FILE_IMPORT, "Import"},
            {ID_FILE_EXPORT, "Export"},
            {ID_FILE_PRINT, "Print"},
            {ID_FILE_PRINT_DIRECT, "Quick Print"},
            {ID_FILE_PRINT_PREVIEW, "Print Preview"},
            {ID_VIEW_SORT_NONE, "No Sort Order"},
            {ID_VIEW_SORT_AZ, "A-Z Sort Order"},
            {ID_VIEW_SORT_ZA, "Z-A Sort Order"},
            {ID_VIEW_REPORT, "Password Report"},
            {ID_FILE_SET_MASTER_PASSWORD, "Password"},
            {ID_FILE_SET_PROFILE_NAME, "Profile Name"},
            {ID_FILE_SAVE, "Save"},
            {ID_FILE_SAVE_AS, "Save As"},
        };
        const int stayEnabled[] = {ID_FILE_CLOSE, ID_VIEW_FONT};
        const auto enabled = [&world](int id) { return world.Frame()->QueryCommand(id).enabled; };
        for (const auto& command : needsUnlocked) QVERIFY2(enabled(command.id), command.name);
        QVERIFY(document->Lock());
        for (const auto& command : needsUnlocked) QVERIFY2(!enabled(command.id), command.name);
        for (int id : stayEnabled) QVERIFY2(enabled(id), qPrintable(QString::number(id)));
        // Not run either: Add shows no sheet.
        testing::TakeShownSheetCaptions();
        QVERIFY(!world.Run(document, ID_ITEM_ADD));
        QVERIFY(testing::TakeShownSheetCaptions().isEmpty());
        QCOMPARE(document->m_profile.GetItemCount(), 0);
        SecretText password("pw");
        QVERIFY(document->Unlock(password));
        world.ActiveView()->List()->SetRowSelected(0, true);
        for (const auto& command : needsUnlocked) {
            // The lock wiped the undo steps with what they held.
            if (command.id == ID_EDIT_UNDO || command.id == ID_EDIT_REDO) continue;
            QVERIFY2(enabled(command.id), command.name);
        }
    }

    // Saving a locked profile (closing it with Yes) asks its master password
    // first: a wrong one is said and asked again, Cancel saves nothing and
    // keeps the window, the right one unlocks and saves.
    void saveOfALockedProfileAsksItsPasswordFirst() {
        DocFixture world;
        const QString path = world.PathOf(QStringLiteral("Closing.KSF"));
        CKestrelleDoc* document = world.NewProfile(QStringLiteral("Closing"), QStringLiteral("pw"));
        QVERIFY(document);
        QVERIFY(world.SaveAs(document, path));
        AddItem(document, "changed while open");
        QVERIFY(document->Lock());
        const QByteArray onDisk = ReadAll(path);

        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        profile_tests::AnswerOpenPassword(QStringLiteral("wrong"));
        // After the wrong one: said, then asked again and cancelled.
        testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
        QVERIFY(!document->SaveModified());
        QCOMPARE(ReadAll(path), onDisk);
        QVERIFY(document->IsLocked());
        bool saidWrong = false;
        for (const testing::ShownMessage& message : testing::TakeShownMessages())
            saidWrong |= message.text == QStringLiteral("The master password is wrong.");
        QVERIFY(saidWrong);

        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        profile_tests::AnswerOpenPassword(QStringLiteral("pw"));
        QVERIFY(document->SaveModified());
        QVERIFY(!document->IsLocked());
        QVERIFY(!document->IsModified());
        world.CloseAll();
        CKestrelleDoc* again = world.OpenProfile(path, QStringLiteral("pw"));
        QVERIFY(again);
        QCOMPARE(again->m_profile.GetItemCount(), 1);
    }
};

QTEST_MAIN(TestProfileLock)
#include "test_profile_lock.moc"
