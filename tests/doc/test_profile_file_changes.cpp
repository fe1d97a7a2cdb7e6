// SPDX-License-Identifier: GPL-3.0-or-later
// A profile window while another program changes its file: an unmodified
// profile follows the file at once, a modified one is told and merges at
// Save, a changed master password or a locked profile waits for the user,
// and our own saves are no change at all.
#include <QtTest>

#include <QSignalSpy>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/ProfileFileWatch.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/FileSafety.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/ProfileLock.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;

namespace {

void Append(CPasswordProfile& profile, const ItemTexts& texts, bool first = false) {
    auto item = std::make_unique<CPasswordItem>(&profile);
    const char* all[] = {texts.description, texts.userName, texts.password, texts.pathOrUrl, texts.additionalInfo};
    for (int t = 0; t < CPasswordItem::kTextCount; ++t) item->SetText(t, all[t], std::strlen(all[t]));
    profile.InsertItem(std::move(item), first ? profile.m_pFirstItem : nullptr);
}

bool ToolAdd(const QString& path, const char* description, const char* password = "pw", bool first = false) {
    return profile_tests::ToolChange(path, password, [&](CPasswordProfile& p) { Append(p, {description}, first); });
}

QStringList Descriptions(const CPasswordProfile& profile) {
    QStringList texts;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) texts << item->Text(0);
    return texts;
}

// The items of a file as the store reads them: "description/password".
QStringList FileItems(const QString& path, const char* password) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(QFile::encodeName(path).toStdString(), error);
    CPasswordProfile profile;
    if (!stream || !profile.Load(*stream, password)) return {"<unreadable>"};
    QStringList texts;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString("%1/%2").arg(item->Text(0), item->Text(2));
    return texts;
}

QStringList RowTexts(const CKestrelleView* view) {
    QStringList texts;
    for (int row = 0; row < view->List()->RowCount(); ++row) texts << view->List()->RowText(row, 0);
    return texts;
}

// The messages shown, gathered as they come (a QTRY_ condition is
// evaluated more than once, so it must not take them itself).
class Messages {
public:
    std::size_t Count() {
        for (testing::ShownMessage& message : testing::TakeShownMessages()) m_shown.push_back(std::move(message));
        return m_shown.size();
    }
    std::vector<testing::ShownMessage> Take() {
        Count();
        return std::exchange(m_shown, {});
    }

private:
    std::vector<testing::ShownMessage> m_shown;
};

QString StatusText(DocFixture& world) { return world.Frame()->PaneText(0); }

// Waits until the watch has looked at the file after what a test just did
// (a change the profile must not act on yet, or our own save).
bool WatchLooked(CKestrelleDoc* document) {
    QSignalSpy looked(document->FileWatch(), &kestrelle::CProfileFileWatch::changed);
    return looked.wait(5000);
}

// A saved profile with three items, open in its window, unmodified.
CKestrelleDoc* SavedProfile(DocFixture& world, const QString& path) {
    CKestrelleDoc* document = world.NewProfile("Shared", "pw");
    AddItems(document, {{"Bank", "alice", "s3cret", "https://bank.example"}, {"Mail", "al"}, {"Shop"}});
    if (!world.SaveAs(document, path)) return nullptr;
    testing::TakeShownMessages();
    return document;
}
}  // namespace

class TestProfileFileChanges : public QObject {
    Q_OBJECT
private slots:
    // Each write of the tool is read at once: the rows, the title, the
    // status bar, and the selection stays on the item it was on. Nothing is
    // asked, and the profile stays unmodified.
    void anUnmodifiedProfileFollowsItsFile() {
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        CKestrelleDoc* document = SavedProfile(world, path);
        QVERIFY(document);
        CKestrelleView* view = world.ActiveView();
        view->List()->SetRowSelected(2, true);  // "Shop"

        QVERIFY(ToolAdd(path, "From the tool", "pw", true));
        QTRY_COMPARE(RowTexts(view), QStringList({"From the tool", "Bank", "Mail", "Shop"}));
        QCOMPARE(Descriptions(document->m_profile), RowTexts(view));
        QCOMPARE(StatusText(world), QString("Shared was reloaded: another program changed its file."));
        QCOMPARE(view->List()->SelectedCount(), 1);
        QVERIFY(view->List()->IsRowSelected(3));
        QVERIFY(!document->IsModified());
        QCOMPARE(document->DiskIdentity(), kestrelle::IdentityOf(NativePath(path)));
        QCOMPARE(world.ItemsPaneText(), QString("4 Items"));

        // Again, after the file was replaced once already, and with a new name.
        QVERIFY(profile_tests::ToolChange(path, "pw", [](CPasswordProfile& p) {
            p.SetName("Renamed");
            p.DeleteItem(p.m_pFirstItem->m_pNext);  // "Bank"
        }));
        QTRY_COMPARE(RowTexts(view), QStringList({"From the tool", "Mail", "Shop"}));
        QCOMPARE(document->ShownTitle(), QString("Renamed"));
        QVERIFY(view->List()->IsRowSelected(2));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));

        // A save of ours afterwards asks nothing: the window holds the file's version.
        AddItem(document, "mine");
        QVERIFY(document->DoFileSave());
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QCOMPARE(FileItems(path, "pw").size(), 4);
    }

    // With unsaved changes the user is told at once, once for each change of
    // the file; Save then merges: both sides' items, the changed one in both
    // versions, named in the report.
    void aModifiedProfileIsToldAndMergesAtSave() {
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        CKestrelleDoc* document = SavedProfile(world, path);
        QVERIFY(document);
        CPasswordItem* bank = document->m_profile.m_pFirstItem;
        bank->SetText(2, "changed here", 12);
        AddItem(document, "Window item");
        QVERIFY(document->IsModified());

        QVERIFY(ToolAdd(path, "Tool item"));
        const QString told =
            "The file of \"Shared\" was changed by another program. Your changes are not saved yet; "
            "Save will offer to merge them.";
        Messages messages;
        QTRY_COMPARE(messages.Count(), size_t(1));
        std::vector<testing::ShownMessage> shown = messages.Take();
        QCOMPARE(shown[0].text, told);
        QVERIFY(document->IsModified());
        QCOMPARE(Descriptions(document->m_profile), QStringList({"Bank", "Mail", "Shop", "Window item"}));

        // Something else in the folder is no news about this file.
        QFile neighbour(world.PathOf("neighbour.txt"));
        QVERIFY(neighbour.open(QIODevice::WriteOnly));
        neighbour.close();
        QVERIFY(WatchLooked(document));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        // A second change is told again.
        QVERIFY(ToolAdd(path, "Tool item 2"));
        QTRY_COMPARE(messages.Count(), size_t(1));
        QCOMPARE(messages.Take()[0].text, told);

        testing::QueueMessageBoxAnswer(0);  // Merge
        QVERIFY(document->DoFileSave());
        shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].buttonTexts, QStringList({"&Merge", "&Overwrite", "Save &As..."}));
        QCOMPARE(shown[1].icon, QMessageBox::Information);
        QVERIFY2(shown[1].text.contains("3 items added"), qPrintable(shown[1].text));
        QVERIFY2(shown[1].text.contains("1 of them") && shown[1].text.contains("\n    Bank (alice)"),
                 qPrintable(shown[1].text));
        const QStringList merged{"Bank/changed here", "Mail/",      "Shop/",       "Window item/secret",
                                 "Bank/s3cret",       "Tool item/", "Tool item 2/"};
        QCOMPARE(FileItems(path, "pw"), merged);
        QCOMPARE(Descriptions(document->m_profile),
                 QStringList({"Bank", "Mail", "Shop", "Window item", "Bank", "Tool item", "Tool item 2"}));
        QCOMPARE(RowTexts(world.ActiveView()), Descriptions(document->m_profile));
        QVERIFY(!document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Shared"));
        QCOMPARE(StatusText(world),
                 QString("Shared was merged with the version another program saved: 3 items added."));

        // Our own save is no change: nothing is told, nothing reloaded.
        QVERIFY(WatchLooked(document));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QCOMPARE(document->DiskIdentity(), kestrelle::IdentityOf(NativePath(path)));
    }

    // The master password was changed elsewhere: the unmodified window keeps
    // what it shows and says so once; a merge asks for the file's password
    // (again after a wrong one), and the file keeps this window's.
    void aPasswordChangedElsewhere() {
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        CKestrelleDoc* document = SavedProfile(world, path);
        QVERIFY(document);
        QVERIFY(profile_tests::ToolChange(path, "pw", [](CPasswordProfile& p) {
            p.SetMasterPassword("elsewhere");
            Append(p, {"Tool item"});
        }));
        Messages messages;
        QTRY_COMPARE(messages.Count(), size_t(1));
        std::vector<testing::ShownMessage> shown = messages.Take();
        QVERIFY2(shown[0].text.contains("\"Shared\"") && shown[0].text.contains("no longer opens it"),
                 qPrintable(shown[0].text));
        QCOMPARE(Descriptions(document->m_profile), QStringList({"Bank", "Mail", "Shop"}));
        QVERIFY(!document->IsModified());
        // Said once, not at every change after.
        QVERIFY(ToolAdd(path, "Tool item 2", "elsewhere"));
        QVERIFY(WatchLooked(document));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));

        AddItem(document, "mine");
        testing::QueueMessageBoxAnswer(0);  // Merge
        for (const char* typed : {"wrong", "elsewhere"}) {
            testing::QueueSheetAnswer([typed](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrellePWDP*>(sheet.Page(0));
                QCOMPARE(QString::fromStdString(page->m_strProfileName), QString("Shared"));
                page->m_editPassword->setText(typed);
                sheet.PressOK();
            });
        }
        testing::TakeShownSheetCaptions();
        QVERIFY(document->DoFileSave());
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList({"Merge Profile", "Merge Profile"}));
        shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(shown[1].text, QString("The master password is wrong."));
        QVERIFY2(shown[2].text.contains("2 items added") && shown[2].text.contains("this window's master password"),
                 qPrintable(shown[2].text));
        QCOMPARE(FileItems(path, "pw"),
                 QStringList({"Bank/s3cret", "Mail/", "Shop/", "mine/secret", "Tool item/", "Tool item 2/"}));
        QCOMPARE(FileItems(path, "elsewhere"), QStringList({"<unreadable>"}));

        // Cancelled at the password: nothing is saved, nothing merged.
        QVERIFY(profile_tests::ToolChange(path, "pw", [](CPasswordProfile& p) { p.SetMasterPassword("third"); }));
        QTRY_COMPARE(messages.Count(), size_t(1));
        messages.Take();
        const QByteArray before = ReadAll(path);
        AddItem(document, "unsaved");
        testing::QueueMessageBoxAnswer(0);
        QVERIFY(!document->DoFileSave());
        QCOMPARE(ReadAll(path), before);
        QVERIFY(document->IsModified());
        QCOMPARE(document->m_profile.GetItemCount(), 7);
    }

    // A locked profile does nothing with a change until it is unlocked; then
    // it reads the file.
    void aLockedProfileWaitsForItsUnlock() {
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        CKestrelleDoc* document = SavedProfile(world, path);
        QVERIFY(document);
        QVERIFY(document->Lock());
        const auto identity = document->DiskIdentity();
        QVERIFY(ToolAdd(path, "Tool item"));
        QVERIFY(WatchLooked(document));
        QVERIFY(document->IsLocked());
        QCOMPARE(document->DiskIdentity(), identity);
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));

        QVERIFY(document->Unlock(kestrelle::SecretText("pw")));
        QTRY_COMPARE(Descriptions(document->m_profile), QStringList({"Bank", "Mail", "Shop", "Tool item"}));
        QCOMPARE(RowTexts(world.ActiveView()), Descriptions(document->m_profile));
        QCOMPARE(StatusText(world), QString("Shared was reloaded: another program changed its file."));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
    }

    // Saves of our own, one after another, never come back as changes.
    void ownSavesAreNoChange() {
        DocFixture world;
        const QString path = world.PathOf("own.KSF");
        CKestrelleDoc* document = SavedProfile(world, path);
        QVERIFY(document);
        for (int i = 0; i < 3; ++i) {
            AddItem(document, "again");
            QVERIFY(document->DoFileSave());
            QVERIFY(WatchLooked(document));
        }
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QVERIFY(!StatusText(world).contains("reloaded"));
        QVERIFY(!document->IsModified());
        QCOMPARE(document->m_profile.GetItemCount(), 6);
    }
};

QTEST_MAIN(TestProfileFileChanges)
#include "test_profile_file_changes.moc"
