// SPDX-License-Identifier: GPL-3.0-or-later
// A profile session without any window: open, save, lock and unlock, each
// ending in a result; the modified flag and its signal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "session/ItemHistory.h"
#include "session/ProfileSession.h"
#include "store/ProfileLock.h"

namespace {

using kestrelle::CProfileSession;
using kestrelle::FileReadResult;
using kestrelle::OpenResult;
using kestrelle::SavePolicy;
using kestrelle::SaveResult;

// Drives CProfileSession against files in a temporary folder and checks the result each call
// returns. A second session writes the same path whenever a test needs the file to look changed by
// another program. The tests then compare three things: the status, the items left in the
// profile's chain, and the identity of the file on disk. That identity links the steps: open and
// read record it, and a save that checks the disk goes by it. Signals are recorded in vectors, so
// their number and order count as well as their values.
std::unique_ptr<CPasswordItem> Item(const std::string& description) {
    auto item = std::make_unique<CPasswordItem>();
    item->SetText(0, description.data(), description.size());
    return item;
}

// An ASSERT macro needs a function returning void and leaves only that function, so a failed
// insert marks the test as failed but the caller runs on.
void Append(CPasswordProfile& profile, const std::string& description) {
    ASSERT_TRUE(profile.InsertItem(Item(description), nullptr));
}

// Follows m_pNext from the first item, so the texts come out in chain order and an empty profile
// gives an empty vector. Comparing the whole vector checks number, order and text at once.
std::vector<std::string> Descriptions(const CPasswordProfile& profile) {
    std::vector<std::string> texts;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        texts.emplace_back(item->m_szDescription.c_str());
    return texts;
}

// GoogleTest builds a new fixture for each test, so each gets a folder of its own and the tests
// can share file names such as home.KSF.
class ProfileSessionTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Writes a profile of these items through a session of its own.
    void WriteProfile(const QString& path, const std::string& name, const char* password,
                      const std::vector<std::string>& items) {
        // This session ends with the helper and shares nothing with the one under test except the
        // file. It saves without a policy, so it also replaces a file already at that path.
        CProfileSession writer;
        writer.Profile().SetName(name);
        writer.Profile().SetMasterPassword(password);
        for (const std::string& item : items) Append(writer.Profile(), item);
        const SaveResult saved = writer.Save(path);
        ASSERT_EQ(saved.status, SaveResult::Status::Saved) << saved.error;
    }

    QTemporaryDir m_dir;
};

TEST_F(ProfileSessionTest, SavesAndOpensAgain) {
    const QString path = PathOf("home.KSF");
    CProfileSession session;
    std::vector<bool> signalled;
    QObject::connect(&session, &CProfileSession::modifiedChanged,
                     [&](bool modified) { signalled.push_back(modified); });
    session.Profile().SetName("Home");
    session.Profile().SetMasterPassword("secret");
    Append(session.Profile(), "mail");
    Append(session.Profile(), "bank");
    // Append changes the profile directly and not through Push, so the flag is set by hand.
    session.SetModified(true);
    const SaveResult saved = session.Save(path);
    ASSERT_TRUE(saved.Ok()) << saved.error;
    EXPECT_TRUE(saved.written.has_value());
    // The value check comes first because two empty optionals would also compare equal.
    EXPECT_EQ(saved.written, kestrelle::IdentityOf(QFile::encodeName(path).toStdString()));
    EXPECT_FALSE(session.IsModified());
    // Exactly two signals are expected: one from SetModified and one from the save that clears the
    // flag.
    EXPECT_EQ(signalled, (std::vector<bool>{true, false}));

    CProfileSession reopened;
    const OpenResult opened = reopened.Open(path, "secret");
    ASSERT_TRUE(opened.Ok()) << opened.error;
    EXPECT_EQ(reopened.ProfileName(), QStringLiteral("Home"));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(Descriptions(reopened.Profile()), (std::vector<std::string>{"mail", "bank"}));
    EXPECT_EQ(reopened.Path(), path);
    // Opening records the same identity that the save reported, which gives later disk checks
    // their starting point.
    EXPECT_EQ(reopened.DiskIdentity(), saved.written);
    EXPECT_FALSE(reopened.IsModified());
}

TEST_F(ProfileSessionTest, OpenSaysWhatWentWrong) {
    const QString path = PathOf("home.KSF");
    WriteProfile(path, "Home", "secret", {"mail"});

    CProfileSession session;
    // ReadFile and Prove are the two halves of an open: the first fetches the bytes, the second
    // tries a password on them.
    FileReadResult read = session.ReadFile(path);
    ASSERT_TRUE(read.Ok()) << read.error;
    // The stored name is available before any password has been tried.
    EXPECT_EQ(read.storedName, "Home");
    // A wrong password keeps the bytes for the next try.
    EXPECT_EQ(session.Prove("wrong").status, OpenResult::Status::WrongPassword);
    EXPECT_EQ(session.Prove("secret").status, OpenResult::Status::Opened);
    EXPECT_EQ(Descriptions(session.Profile()), std::vector<std::string>{"mail"});
    // Once opened (or given up) nothing is kept to prove against.
    EXPECT_EQ(session.Prove("secret").status, OpenResult::Status::Failed);

    struct Case {
        const char* what;
        QString path;
        FileReadResult::Status status;
    };
    QFile junk(PathOf("notes.txt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("just some notes, no profile at all\n");
    // Closing flushes the text, so the session reads the full content and not an empty file.
    junk.close();
    const std::vector<Case> cases{
        {"missing", PathOf("none.KSF"), FileReadResult::Status::Failed},
        {"folder", m_dir.path(), FileReadResult::Status::NotAFile},
        {"not a profile", junk.fileName(), FileReadResult::Status::NotAProfile},
    };
    for (const Case& c : cases) {
        // A new session for each case, so nothing read for one path can affect the next.
        CProfileSession other;
        read = other.ReadFile(c.path);
        EXPECT_EQ(read.status, c.status) << c.what;
        if (c.status != FileReadResult::Status::NotAFile) {
            EXPECT_FALSE(read.error.empty()) << c.what;
        }
        // ReadFile tells the three causes apart, while Open reports each of them as Failed.
        EXPECT_EQ(other.Open(c.path, "secret").status, OpenResult::Status::Failed) << c.what;
    }
}

// What is proved is what is loaded: a file replaced after it was read (say
// while the user types the password) does not mix into the open.
TEST_F(ProfileSessionTest, LoadsTheBytesItProved) {
    const QString path = PathOf("shared.KSF");
    WriteProfile(path, "Shared", "secret", {"first version"});
    const auto firstIdentity = kestrelle::IdentityOf(QFile::encodeName(path).toStdString());

    CProfileSession session;
    ASSERT_TRUE(session.ReadFile(path).Ok());
    // Another program puts a new version in place, same password, other items.
    WriteProfile(path, "Shared", "secret", {"second version", "more"});
    // Makes sure the replacement really has another identity; otherwise the last check of this
    // test would prove nothing.
    ASSERT_NE(kestrelle::IdentityOf(QFile::encodeName(path).toStdString()), firstIdentity);

    ASSERT_TRUE(session.Prove("secret").Ok());
    EXPECT_EQ(Descriptions(session.Profile()), std::vector<std::string>{"first version"});
    // The identity is that of the version read, so the next look sees the change.
    EXPECT_EQ(session.DiskIdentity(), firstIdentity);
}

TEST_F(ProfileSessionTest, SaveOverAChangedFileIsAResult) {
    const QString path = PathOf("home.KSF");
    WriteProfile(path, "Home", "secret", {"mail"});
    CProfileSession session;
    ASSERT_TRUE(session.Open(path, "secret").Ok());
    Append(session.Profile(), "mine");
    session.SetModified(true);

    WriteProfile(path, "Home", "secret", {"theirs"});
    const auto theirs = kestrelle::IdentityOf(QFile::encodeName(path).toStdString());
    SavePolicy policy;
    policy.checkDisk = true;
    // The disk now holds "theirs" while the session still has the identity from its own open, so
    // the checked save is refused and returns the version it found.
    SaveResult result = session.Save(path, policy);
    EXPECT_EQ(result.status, SaveResult::Status::ChangedOnDisk);
    EXPECT_EQ(result.onDisk, theirs);
    // A refused save must leave the flag set, because the session's change is still unsaved.
    EXPECT_TRUE(session.IsModified());
    {
        // Opens the file independently to show that the refused save did not write.
        CProfileSession check;
        ASSERT_TRUE(check.Open(path, "secret").Ok());
        EXPECT_EQ(Descriptions(check.Profile()), std::vector<std::string>{"theirs"});
    }
    // A plain save does not look; one that agreed to replace that version writes.
    policy.replacing = result.onDisk;
    // checkDisk is still on. The save passes because the version named in the policy is the one on
    // disk.
    result = session.Save(path, policy);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_FALSE(session.IsModified());
    // Gives the session the identity of the file just written, so the next checked save starts
    // from there.
    session.SetDiskIdentity(result.written);

    ASSERT_TRUE(QFile::remove(path));
    session.SetModified(true);
    // A fresh policy drops the earlier agreement, so the missing file has to be reported.
    policy = SavePolicy{};
    policy.checkDisk = true;
    result = session.Save(path, policy);
    EXPECT_EQ(result.status, SaveResult::Status::GoneFromDisk);
    EXPECT_FALSE(QFile::exists(path));
    // Naming an empty identity agrees to there being no file. That differs from leaving the field
    // unset, which has just ended in GoneFromDisk.
    policy.replacing = std::optional<kestrelle::FileIdentity>();
    EXPECT_TRUE(session.Save(path, policy).Ok());
    EXPECT_TRUE(QFile::exists(path));
}

// Another program's version of the file, read beside the open profile: with
// the session's own key, or with the password that version was saved under.
TEST_F(ProfileSessionTest, ReadsTheVersionOnDisk) {
    const QString path = PathOf("home.KSF");
    WriteProfile(path, "Home", "secret", {"mail"});
    CProfileSession session;
    ASSERT_TRUE(session.Open(path, "secret").Ok());

    WriteProfile(path, "Home", "secret", {"mail", "theirs"});
    CPasswordProfile same;
    // A null password means the session's own key. The items go into the profile passed in, not
    // into the session's.
    kestrelle::DiskVersionResult version = session.ReadDiskVersion(same, nullptr);
    EXPECT_EQ(version.status, kestrelle::DiskVersionResult::Status::Read);
    EXPECT_EQ(version.identity, kestrelle::IdentityOf(QFile::encodeName(path).toStdString()));
    EXPECT_EQ(Descriptions(same), (std::vector<std::string>{"mail", "theirs"}));

    WriteProfile(path, "Elsewhere", "other", {"moved on"});
    CPasswordProfile refused;
    version = session.ReadDiskVersion(refused, nullptr);
    EXPECT_EQ(version.status, kestrelle::DiskVersionResult::Status::Refused);
    // The name is filled in even on a refusal, so a caller can tell which profile it needs a
    // password for.
    EXPECT_EQ(version.storedName, "Elsewhere");
    CPasswordProfile opened;
    EXPECT_EQ(session.ReadDiskVersion(opened, "other").status, kestrelle::DiskVersionResult::Status::Read);
    EXPECT_EQ(Descriptions(opened), std::vector<std::string>{"moved on"});
    // The session's own profile is untouched by any of it.
    EXPECT_EQ(Descriptions(session.Profile()), std::vector<std::string>{"mail"});

    ASSERT_TRUE(QFile::remove(path));
    CPasswordProfile gone;
    EXPECT_EQ(session.ReadDiskVersion(gone, nullptr).status, kestrelle::DiskVersionResult::Status::Missing);
}

TEST_F(ProfileSessionTest, SaveSaysWhatStoppedIt) {
    const QString path = PathOf("home.KSF");
    WriteProfile(path, "Home", "secret", {"mail"});
    CProfileSession session;
    ASSERT_TRUE(session.Open(path, "secret").Ok());
    session.SetModified(true);

    // Another program holds the save lock: the session says who, saves nothing.
    {
        // The lock lasts until the closing brace. The successful save at the end of the test
        // depends on its release.
        const kestrelle::ProfileLock other(QFile::encodeName(path).toStdString(), kestrelle::LockMode::Exclusive,
                                           std::chrono::milliseconds(0));
        const SaveResult busy = session.Save(path);
        EXPECT_EQ(busy.status, SaveResult::Status::LockBusy);
        EXPECT_TRUE(session.IsModified());
    }
    EXPECT_EQ(session.Save(m_dir.path()).status, SaveResult::Status::NotReplaceable);
    // The block field narrows down NotReplaceable: the target here is a folder.
    EXPECT_EQ(session.Save(m_dir.path()).block, kestrelle::ReplaceBlock::NotAFile);
    // A save into a folder that does not exist fails with the reason.
    const SaveResult failed = session.Save(PathOf("no/such/folder/home.KSF"));
    EXPECT_FALSE(failed.Ok());
    EXPECT_TRUE(session.IsModified());
    // None of the refused saves has spoiled the session, so the ordinary path still works.
    EXPECT_TRUE(session.Save(path).Ok());
}

TEST_F(ProfileSessionTest, LeavingOutUnreadPartsNeedsAgreement) {
    const QString fixture = QStringLiteral(KESTRELLE_FIXTURES "/profiles/damaged-item.KSF");
    const QString path = PathOf("damaged.KSF");
    // Works on a copy because the agreed save below rewrites the file.
    ASSERT_TRUE(QFile::copy(fixture, path));
    CProfileSession session;
    ASSERT_TRUE(session.Open(path, "kestrel").Ok());
    // The profile opens although parts of it could not be read, and a save would lose them.
    // Without this state the refusal below would not be tested.
    ASSERT_TRUE(session.GetLoadReport().SaveLeavesOut());
    // The lambda closes its file before the save runs and lets the bytes be const.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_EQ(session.Save(path).status, SaveResult::Status::LeavesOut);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the bytes shows that the refusal came before anything was written.
    EXPECT_EQ(file.readAll(), before);
    SavePolicy agreed;
    agreed.leaveOut = true;
    EXPECT_TRUE(session.Save(path, agreed).Ok());
    // Agreed once for this profile: not asked again.
    EXPECT_TRUE(session.Save(path).Ok());
}

TEST_F(ProfileSessionTest, LocksAndUnlocks) {
    const QString path = PathOf("home.KSF");
    WriteProfile(path, "Home", "secret", {"mail", "bank"});
    CProfileSession session;
    ASSERT_TRUE(session.Open(path, "secret").Ok());
    std::vector<bool> locks;
    // Records the item count at the moment of each signal, which shows on which side of the change
    // it is sent.
    std::vector<int> itemsWhenSignalled;
    QObject::connect(&session, &CProfileSession::lockChanged, [&](bool locked) {
        locks.push_back(locked);
        itemsWhenSignalled.push_back(session.Profile().GetItemCount());
    });
    // Removes index 0, "mail", and leaves "bank". Going through Push also creates an undo step,
    // which the lock has to deal with.
    session.Push(new kestrelle::CChainChange(session.Profile(), kestrelle::CChainChange::Kind::Remove, {0}, {},
                                             QStringLiteral("Delete")));
    ASSERT_TRUE(session.IsModified());

    ASSERT_TRUE(session.Lock());
    EXPECT_TRUE(session.IsLocked());
    // The items are gone while locked, but the name and the modified flag stay readable.
    EXPECT_EQ(session.Profile().GetItemCount(), 0);
    EXPECT_EQ(session.ProfileName(), QStringLiteral("Home"));
    EXPECT_TRUE(session.IsModified());
    EXPECT_EQ(session.History().count(), 0);
    // Taking the note also clears it, so the second call returns false.
    EXPECT_TRUE(session.TakeHistoryDroppedByLock());
    EXPECT_FALSE(session.TakeHistoryDroppedByLock());
    EXPECT_FALSE(session.CanUndo());
    EXPECT_EQ(session.Save(path).status, SaveResult::Status::Locked);

    EXPECT_FALSE(session.Unlock("wrong"));
    EXPECT_TRUE(session.IsLocked());
    ASSERT_TRUE(session.Unlock("secret"));
    EXPECT_FALSE(session.IsLocked());
    // The file still holds both items. Getting only "bank" back shows that unlocking restores the
    // unsaved state and does not reread the file.
    EXPECT_EQ(Descriptions(session.Profile()), std::vector<std::string>{"bank"});
    // Sent before the items went, and once they were back.
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    // One item each time: "bank" is still there when the lock is announced and is back when the
    // unlock is.
    EXPECT_EQ(itemsWhenSignalled, (std::vector<int>{1, 1}));
    EXPECT_TRUE(session.Save(path).Ok());
}

TEST_F(ProfileSessionTest, ModifiedFollowsTheHistory) {
    CProfileSession session;
    std::vector<bool> signalled;
    QObject::connect(&session, &CProfileSession::modifiedChanged,
                     [&](bool modified) { signalled.push_back(modified); });
    std::vector<std::unique_ptr<CPasswordItem>> items;
    // Added with push_back because a braced list would have to copy the unique_ptr, which cannot
    // be copied.
    items.push_back(Item("new"));
    session.Push(new kestrelle::CChainChange(session.Profile(), kestrelle::CChainChange::Kind::Insert, {0},
                                             std::move(items), QStringLiteral("Add")));
    EXPECT_TRUE(session.IsModified());
    EXPECT_TRUE(session.Undo());
    EXPECT_FALSE(session.IsModified());
    // The only step is already undone, so there is nothing to take back and no signal follows.
    EXPECT_FALSE(session.Undo());
    EXPECT_TRUE(session.Redo());
    EXPECT_TRUE(session.IsModified());
    // A change no undo takes back keeps the flag through an undo.
    session.SetModified(true);
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.IsModified());
    session.SetModified(false);
    EXPECT_FALSE(session.IsModified());
    // Push, Undo, Redo and SetModified(false) each change the flag. SetModified(true) and the undo
    // after it find it set and leave it set, so they add no signal.
    EXPECT_EQ(signalled, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
