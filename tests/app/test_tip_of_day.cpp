// SPDX-License-Identifier: GPL-3.0-or-later
// The tip of the day: the reading rules of the tips file on their own, then
// the window with its stored state ("StartUp", "FilePos", "TimeStamp"), a
// replaced or missing file, closing by button, key and close box, and its
// place below the main frame's toolbar.
#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
#include <cstring>
#include <memory>

#include "app/MainFrame.h"
#include "app/TipOfDayDlg.h"
#include "app/TipReader.h"
#include "platform/DataFiles.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "support/TestSeams.h"

using namespace kestrelle;
using namespace kestrelle::platform;
using namespace kestrelle::res;

// QTest keeps the cells of a data table by meta type, and readerRules_data has a column of this
// type. The macro specialises a Qt template and so stands outside the namespaces.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// Bytes that can be read once, like a pipe: rewinding fails.
class CPipeDevice : public QIODevice {
public:
    explicit CPipeDevice(const QByteArray& data) : m_data(data) {}
    // This is what makes rewinding fail: QIODevice::seek refuses a sequential device.
    bool isSequential() const override { return true; }
    // The base class may have read ahead into its own buffer. Those bytes are already counted in
    // m_at, so its figure has to be added or they would seem lost.
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    // Hands out the next bytes and moves m_at on, which is never moved back. At the end the count
    // is 0 and nothing is copied.
    qint64 readData(char* out, qint64 max) override {
        const qint64 count = std::min(max, m_data.size() - m_at);
        std::memcpy(out, m_data.constData() + m_at, static_cast<size_t>(count));
        m_at += count;
        return count;
    }
    // QIODevice leaves this function pure virtual, so it must exist; -1 reports that writing
    // fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

// Builds a reader over bytes in memory, with no file involved. The device is opened here and then
// handed over, so the reader owns it. With sequential set it can be read once and not rewound.
std::unique_ptr<CTipReader> ReaderOver(const QByteArray& content, bool sequential = false) {
    std::unique_ptr<QIODevice> device;
    if (sequential) {
        device = std::make_unique<CPipeDevice>(content);
    } else {
        auto buffer = std::make_unique<QBuffer>();
        // QBuffer takes new data just while it is closed, so this comes before the open below.
        buffer->setData(content);
        device = std::move(buffer);
    }
    device->open(QIODevice::ReadOnly);
    return std::make_unique<CTipReader>(std::move(device));
}

// Makes a settings object for each call instead of sharing one with the window under test. A key
// that is not stored gives an invalid QVariant, which the tests use to tell "not saved" from a
// saved 0.
QVariant TipValue(const QString& key) {
    CUserSettings store;
    return store.Store().value(QStringLiteral("Tip/") + key);
}

// Plants a state as an earlier run would have left it. It has to be called before the window
// object is made, because the constructor reads the state.
void SetTipValue(const QString& key, const QVariant& value) {
    CUserSettings().Store().setValue(QStringLiteral("Tip/") + key, value);
}

// Byte positions matter to the tests of "FilePos": T1 starts at 22, T2 at 25, T3 at 39, T4 at 43
// and T5 at 46, and the file ends at 49. The skipped lines between the tips show that a saved
// position need not be the start of a tip.
const QByteArray kFiveTips = "; Tips for the test\n;\nT1\nT2\n  indented\nT3\n\nT4\nT5\n";

}  // namespace

class TestTipOfDay : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString TipsPath() const { return m_dir.filePath(QStringLiteral("data/tips.txt")); }

    // Writes the tips file with the given modification time.
    void WriteTips(const QByteArray& content, const QDateTime& modified) {
        QFile file(TipsPath());
        // A failed QVERIFY returns from this helper alone. The test is marked as failed, but its
        // caller goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
        QVERIFY(file.flush());  // or closing would write, and stamp the file, after the time is set
        // Setting the time by hand lets a test write two files in a row whose times differ, or
        // keep one time for a stored state, without waiting for the clock.
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Full hours keep the times free of fractions of a second, which the text form in "TimeStamp"
    // could not hold.
    static QDateTime Time(int day, int hour = 10) { return QDateTime(QDate(2026, 11, day), QTime(hour, 0, 0)); }

private slots:
    // The environment is set before the first settings object is made, so that the tests store
    // their state in the temporary folder and leave the user's own settings alone.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data"))));
        testing::SetSharedDataFolder(m_dir.filePath(QStringLiteral("data")));
        InitResources();
    }
    // QTest calls this before each test function and before each row of a data table, so every row
    // starts with no stored state and no tips file.
    void init() {
        testing::EnableTestMode(true);
        CUserSettings().Store().remove(QStringLiteral("Tip"));
        QFile::remove(TipsPath());
        // The row "a folder" of missingOrEmptyFile leaves a folder under the name of the file, and
        // QFile::remove does not take folders away.
        QDir(TipsPath()).removeRecursively();
    }

    // ---- the reading rules, without a window ----

    void readerRules_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("tips");  // the tips of consecutive reads from the top

        // The third read has passed the end of the content and comes back to the first tip,
        // skipping the header once more.
        QTest::newRow("comments, indented and empty lines are skipped")
            << QByteArray("; header\n  indented\n\ttabbed\n\n;\nFirst\n second\nSecond\n")
            << QList<QByteArray>{"First\n", "Second\n", "First\n"};
        QTest::newRow("CR LF is one line end")
            << QByteArray("; c\r\nOne\r\n\r\n\tx\r\nTwo\r\n") << QList<QByteArray>{"One\n", "Two\n", "One\n"};
        QTest::newRow("last line without a line end") << QByteArray("A\nB") << QList<QByteArray>{"A\n", "B", "A\n"};
        QTest::newRow("a lone CR is a character") << QByteArray("A\rB\n") << QList<QByteArray>{"A\rB\n", "A\rB\n"};
        // A piece holds at most 999 bytes. The first one has no line end, and the second brings
        // the remaining 501 with the line end of the whole line.
        QTest::newRow("1,500 characters: 999, then 501")
            << QByteArray(1500, 'x') + "\nNext\n"
            << QList<QByteArray>{QByteArray(999, 'x'), QByteArray(501, 'x') + "\n", "Next\n", QByteArray(999, 'x')};
        // The rests start with a semicolon and with a space, so they are skipped as a comment and
        // as an indented line would be, though they belong to lines that began as tips.
        QTest::newRow("the rest of a long line is judged by its own first character")
            << QByteArray(999, 'y') + ";rest\n" + QByteArray(999, 'z') + " rest\nNext\n"
            << QList<QByteArray>{QByteArray(999, 'y'), QByteArray(999, 'z'), "Next\n", QByteArray(999, 'y')};
        // The piece of 999 uses up the text, so the next read finds just the line end. That counts
        // as an empty line and is skipped.
        QTest::newRow("a line of exactly 999 characters keeps its line end as a skipped piece")
            << QByteArray(999, 'w') + "\r\nNext\n"
            << QList<QByteArray>{QByteArray(999, 'w'), "Next\n", QByteArray(999, 'w')};
        // A piece never ends inside a UTF-8 character: it ends before it, and
        // the character starts the next piece. Text that is not UTF-8 is cut
        // by bytes.
        QTest::newRow("UTF-8 of two bytes across byte 999")
            << QByteArray(998, 'x') + "\xC3\xA9 end\nNext\n"
            << QList<QByteArray>{QByteArray(998, 'x'), "\xC3\xA9 end\n", "Next\n"};
        // The character would fill bytes 998 to 1000. The cut after 999 would leave its last byte
        // behind, so the piece ends at 997 and the whole character moves on.
        QTest::newRow("UTF-8 of three bytes, two of them before byte 999")
            << QByteArray(997, 'x') + "\xE2\x82\xAC\nNext\n"
            << QList<QByteArray>{QByteArray(997, 'x'), "\xE2\x82\xAC\n", "Next\n"};
        QTest::newRow("UTF-8 of four bytes, one before byte 999")
            << QByteArray(998, 'x') + "\xF0\x9F\x94\x91\nNext\n"
            << QList<QByteArray>{QByteArray(998, 'x'), "\xF0\x9F\x94\x91\n", "Next\n"};
        // 997 and 2 make exactly 999, so the character is complete and need not move to the next
        // piece.
        QTest::newRow("UTF-8 character ending at byte 999 stays")
            << QByteArray(997, 'x') + "\xC3\xA9" + "rest\nNext\n"
            << QList<QByteArray>{QByteArray(997, 'x') + "\xC3\xA9", "rest\n", "Next\n"};
        // In UTF-8 the byte E9 begins a character of three bytes, but the E9 after it cannot
        // continue one. So this is not UTF-8, and the cut stays at 999.
        QTest::newRow("Windows-1252 across byte 999 is cut by bytes")
            << QByteArray(998, 'x') + "\xE9\xE9t\xE9\nNext\n"
            << QList<QByteArray>{QByteArray(998, 'x') + "\xE9", "\xE9t\xE9\n", "Next\n"};
    }
    // One reader serves the whole list, so each read goes on where the last one stopped, also
    // across the end of the content.
    void readerRules() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, tips);
        std::unique_ptr<CTipReader> reader = ReaderOver(content);
        for (const QByteArray& expected : tips) {
            QByteArray tip;
            QCOMPARE(reader->ReadNext(tip), CTipReader::Result::Tip);
            QCOMPARE(tip, expected);
        }
    }

    void readerPositionIsAfterTheLastTip() {
        std::unique_ptr<CTipReader> reader = ReaderOver("; c\r\nOne\r\nTwo\r\n");
        QByteArray tip;
        QCOMPARE(reader->ReadNext(tip), CTipReader::Result::Tip);
        QCOMPARE(reader->Position(), 10);  // bytes, CR LF counted as two
        // The comment line takes 5 bytes with its CR LF, so 5 is the start of "One" and the same
        // tip is read again.
        QVERIFY(reader->Seek(5));
        QCOMPARE(reader->ReadNext(tip), CTipReader::Result::Tip);
        QCOMPARE(tip, QByteArray("One\n"));
        QVERIFY(!reader->Seek(-1));
    }

    // Reading must end when there is nothing to show or no way back to the top.
    void readerStops_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<qint64>("start");
        // The result is kept as an int, since the enumeration itself is not declared as a meta
        // type here.
        QTest::addColumn<int>("result");
        const int noTips = static_cast<int>(CTipReader::Result::NoTips);
        const int rewindFailed = static_cast<int>(CTipReader::Result::RewindFailed);
        const QByteArray onlySkipped = "; only comments\n  indented\n\t\n\n";
        QTest::newRow("no tip line, from the top") << onlySkipped << false << qint64(0) << noTips;
        // The first line has 16 bytes with its line end, so reading starts at the indented line.
        // It has to go round by the top and still come to an end.
        QTest::newRow("no tip line, from the middle") << onlySkipped << false << qint64(16) << noTips;
        QTest::newRow("no tip line, at the end") << onlySkipped << false << qint64(onlySkipped.size()) << noTips;
        // The content is the same as above, but the device cannot go back, and that must be told
        // apart from a file without tips.
        QTest::newRow("cannot rewind") << onlySkipped << true << qint64(0) << rewindFailed;
    }
    void readerStops() {
        QFETCH(QByteArray, content);
        QFETCH(bool, sequential);
        QFETCH(qint64, start);
        QFETCH(int, result);
        std::unique_ptr<CTipReader> reader = ReaderOver(content, sequential);
        // Position 0 needs no seek, and the sequential device of the last row would refuse one.
        if (start) QVERIFY(reader->Seek(start));
        QByteArray tip;
        QCOMPARE(static_cast<int>(reader->ReadNext(tip)), result);
    }

    // The first read needs no rewind and succeeds even on a pipe. The second one runs into the
    // end, and the way back to the top is closed.
    void readerCannotRewindAfterTheLastTip() {
        std::unique_ptr<CTipReader> reader = ReaderOver("; c\nOnly\n", true);
        QByteArray tip;
        QCOMPARE(reader->ReadNext(tip), CTipReader::Result::Tip);
        QCOMPARE(tip, QByteArray("Only\n"));
        QCOMPARE(reader->ReadNext(tip), CTipReader::Result::RewindFailed);
    }

    // The form is that of the C function ctime without its final line end. A one-digit day is
    // filled up with a space and not a zero, so the text has the same length in both rows.
    void ctimeForm_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("one-digit day") << QDateTime(QDate(2026, 12, 1), QTime(9, 5, 3))
                                       << QString("Tue Dec  1 09:05:03 2026");
        QTest::newRow("two-digit day") << QDateTime(QDate(2027, 3, 28), QTime(23, 59, 59))
                                       << QString("Sun Mar 28 23:59:59 2027");
    }
    void ctimeForm() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(FormatCTime(time), text);
    }

    // ---- the window and its stored state ----

    void firstRunShowsTheFirstTip() {
        WriteTips("; Kestrelle tips\n\n  not this\n\tnor this\nFirst tip\nSecond tip\n", Time(1));
        auto* dlg = new CTipOfDayDlg;
        // Becomes null when the object is destroyed, so the end of the test can prove that without
        // touching a deleted pointer.
        QPointer<CTipOfDayDlg> guard(dlg);
        QVERIFY(dlg->m_bShowAtStartup);
        // The constructor has already read the tip and stored the file's time, before Create makes
        // the controls.
        QCOMPARE(dlg->m_strTipText, QString("First tip\n"));
        QCOMPARE(TipValue("TimeStamp").toString(), FormatCTime(Time(1)));
        QVERIFY(dlg->Create(nullptr));
        // Create builds the window but leaves it hidden; showing it is a separate step.
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->windowTitle(), QString("Tip of the Day"));
        QCOMPARE(dlg->m_labelTip->toPlainText(), QString("First tip"));
        QVERIFY(dlg->m_checkShowAtStartup->isChecked());
        QVERIFY(dlg->m_btnNext->isEnabled());
        QVERIFY(dlg->m_btnClose->isDefault());
        QVERIFY(!dlg->Create(nullptr));  // one window per object
        QVERIFY(testing::TakeShownMessages().empty());
        delete dlg;
        QVERIFY(guard.isNull());
    }

    // A tip of 999 characters, with or without spaces, wraps inside the
    // window, which keeps its size and stays within a 1366 x 768 screen at the
    // usual font and half as large again; its buttons stay in it.
    void longTipsWrapInsideTheWindow_data() {
        QTest::addColumn<QByteArray>("tip");
        QTest::addColumn<double>("scale");
        // 999 characters are the most that one read returns, so this is the longest single word
        // the window can be given.
        const QByteArray word = QByteArray(999, 'W');
        // "wrapping " has 9 characters, so the loop ends at 990, after 110 words. One more would
        // make 999.
        QByteArray words;
        while (words.size() < 990) words += "wrapping ";
        for (double scale : {1.0, 1.5}) {
            QTest::addRow("one word at %gx", scale) << word << scale;
            QTest::addRow("words at %gx", scale) << words << scale;
        }
    }
    void longTipsWrapInsideTheWindow() {
        QFETCH(QByteArray, tip);
        QFETCH(double, scale);
        // The font belongs to the whole application, so it is kept here and set again at the end
        // for the tests that follow.
        const QFont usual = QApplication::font();
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        // The short tip comes first, so the window gets its size from it, and the long one arrives
        // by way of Next.
        WriteTips("Short\n" + tip + "\n", Time(7));
        {
            CTipOfDayDlg dlg;
            QVERIFY(dlg.Create(nullptr));
            dlg.show();
            const QSize shortTip = dlg.size();
            dlg.m_btnNext->click();
            QCOMPARE(dlg.m_labelTip->toPlainText().toLatin1(), tip);
            // Lets pending layout work happen first; otherwise the size could be compared before
            // the window had a chance to grow.
            QCoreApplication::processEvents();
            QCOMPARE(dlg.size(), shortTip);
            QVERIFY2(dlg.width() <= 1366 && dlg.height() <= 740 - 32,
                     qPrintable(QStringLiteral("%1 x %2").arg(dlg.width()).arg(dlg.height())));
            // Wrapped: many lines, nothing to scroll sideways.
            QTextEdit* box = dlg.m_labelTip;
            // The tip has no line end inside it, so it is a single block, and more than 5 lines in
            // that block can come from wrapping alone.
            QVERIFY(box->document()->firstBlock().layout()->lineCount() > 5);
            // The scroll bar's range may be brought up to date a little later than the text, so
            // the check is repeated for a while.
            QTRY_COMPARE(box->horizontalScrollBar()->maximum(), 0);
            // A button's position is relative to its own parent, so it is mapped to the window
            // before the two rectangles are compared.
            for (QWidget* button : {static_cast<QWidget*>(dlg.m_btnNext), static_cast<QWidget*>(dlg.m_btnClose)})
                QVERIFY(dlg.rect().contains(QRect(button->mapTo(&dlg, QPoint()), button->size())));
            dlg.m_checkShowAtStartup->setChecked(true);
        }
        QApplication::setFont(usual);
    }

    // Closing after tip 3 and starting again shows tip 4; the tips wrap; Next
    // leaves the check box as the user set it.
    void positionIsSavedAndReadingContinues() {
        WriteTips(kFiveTips, Time(2));
        {
            CTipOfDayDlg dlg;
            QVERIFY(dlg.Create(nullptr));
            QCheckBox* check = dlg.m_checkShowAtStartup;
            check->setChecked(false);
            // The constructor has read T1, so two clicks lead to T3.
            dlg.m_btnNext->click();
            dlg.m_btnNext->click();
            QCOMPARE(dlg.m_labelTip->toPlainText(), QString("T3"));
            QVERIFY(!check->isChecked());
        }
        // T3 starts at 39 and takes 3 bytes with its line end, so 42 is stored when the object
        // above goes out of scope.
        QCOMPARE(TipValue("FilePos").toLongLong(), kFiveTips.indexOf("T3\n") + 3);

        // A second object stands for the next start. It reads on from 42, skips the empty line
        // there and finds T4.
        CTipOfDayDlg dlg;
        QCOMPARE(dlg.m_strTipText, QString("T4\n"));
        QVERIFY(dlg.Create(nullptr));
        // T5 is the last tip. The next click passes the end, skips the comment lines at the top
        // and gives T1.
        for (const char* expected : {"T5", "T1", "T2"}) {
            dlg.m_btnNext->click();
            QCOMPARE(dlg.m_labelTip->toPlainText(), QString(expected));
        }
    }

    // A start that shows no tips still moves on by one.
    void anObjectNeverShownMovesOnByOne() {
        WriteTips(kFiveTips, Time(3));
        // "StartUp" is 0 for showing, so 1 stands for a user who has switched the tips off.
        SetTipValue("StartUp", 1);
        for (const char* expected : {"T1\n", "T2\n", "T3\n"}) {
            // Create is not called: the constructor reads one tip, and by the end of each round
            // the new position is stored for the next one.
            CTipOfDayDlg dlg;
            QVERIFY(!dlg.m_bShowAtStartup);
            QCOMPARE(dlg.m_strTipText, QString(expected));
        }
    }

    void aReplacedFileStartsAtTheTop() {
        WriteTips(kFiveTips, Time(4));
        { CTipOfDayDlg first; }
        {
            CTipOfDayDlg second;
            QCOMPARE(second.m_strTipText, QString("T2\n"));
        }
        // Two starts have read T1 and T2. T2 starts at 25, so the stored position is 28.
        QCOMPARE(TipValue("FilePos").toLongLong(), kFiveTips.indexOf("T2\n") + 3);

        // The new file is one hour younger, so its time no longer matches the stored "TimeStamp",
        // and the position kept for the old file must not count.
        WriteTips("; new file\nN1\nN2\nN3\nN4\n", Time(4, 11));
        CTipOfDayDlg dlg;
        QCOMPARE(dlg.m_strTipText, QString("N1\n"));
        QCOMPARE(TipValue("TimeStamp").toString(), FormatCTime(Time(4, 11)));
    }

    void missingOrEmptyFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QString("missing");
        QTest::newRow("empty") << QString("empty");
        QTest::newRow("a folder") << QString("folder");
    }
    void missingOrEmptyFile() {
        QFETCH(QString, kind);
        if (kind == "empty") WriteTips(QByteArray(), Time(5));
        // Something with the right name then exists but cannot be read as a file, and it must be
        // treated like a missing one.
        if (kind == "folder") QVERIFY(QDir().mkpath(TipsPath()));
        {
            CTipOfDayDlg dlg;
            QCOMPARE(dlg.m_strTipText, QString("Tips file does not exist in the prescribed directory."));
            QVERIFY(!dlg.HasTipsFile());
            QVERIFY(dlg.Create(nullptr));
            QCOMPARE(dlg.m_labelTip->toPlainText(), dlg.m_strTipText);
            QVERIFY(!dlg.m_btnNext->isEnabled());
        }
        // Checked after the window is gone, since its end is when a position would be saved. With
        // neither value stored, a tips file that appears later is met as on a first run.
        QVERIFY(!TipValue("FilePos").isValid());
        QVERIFY(!TipValue("TimeStamp").isValid());
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Only comments, indented and empty lines: reading stops with a fixed text.
    void aFileWithoutTipLinesStops() {
        WriteTips("; just a header\n\n   indented\n\tTAB\n;\n", Time(6));
        {
            CTipOfDayDlg dlg;
            // This text differs from the one for a missing file, as the file was found and its
            // time is stored below.
            QCOMPARE(dlg.m_strTipText, QString("The tips file holds no tips."));
            QVERIFY(dlg.Create(nullptr));
            QCOMPARE(dlg.m_labelTip->toPlainText(), dlg.m_strTipText);
            QVERIFY(!dlg.m_btnNext->isEnabled());
        }
        QVERIFY(!TipValue("FilePos").isValid());  // nothing to come back to
        QCOMPARE(TipValue("TimeStamp").toString(), FormatCTime(Time(6)));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    void aPositionThatCannotBeSoughtWarns() {
        WriteTips(kFiveTips, Time(7));
        // The stored time has to match that of the file; otherwise the position planted next would
        // be dropped as belonging to another file.
        SetTipValue("TimeStamp", FormatCTime(Time(7)));
        SetTipValue("FilePos", -4);
        CTipOfDayDlg dlg;
        // The message comes up in the constructor, before there is a window.
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("Trouble reading the tips file."));
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(dlg.m_strTipText, QString("Tips file does not exist in the prescribed directory."));
        QVERIFY(dlg.Create(nullptr));
        QPushButton* next = dlg.m_btnNext;
        // The file itself could be opened, so Next stays usable, unlike with a missing file, and
        // the click reads from the top.
        QVERIFY(next->isEnabled());
        next->click();
        QCOMPARE(dlg.m_labelTip->toPlainText(), QString("T1"));
    }

    // A file shortened in place, its time stamp unchanged: the stored position
    // lies past its end, and reading wraps to the first tip.
    void aPositionPastTheEndWraps() {
        WriteTips(kFiveTips, Time(10));
        SetTipValue("TimeStamp", FormatCTime(Time(10)));
        // The file has 49 bytes. Unlike the negative position above, this one is accepted without
        // a message, and the first read simply finds the end.
        SetTipValue("FilePos", 5000);
        CTipOfDayDlg dlg;
        QCOMPARE(dlg.m_strTipText, QString("T1\n"));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Every way of closing saves "StartUp" (0 = show) and deletes the window,
    // which saves "FilePos".
    void closingSavesStartUp_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("startUp");
        // Each way is tried with the box on and off, which makes eight rows.
        for (const char* how : {"Close button", "Enter", "Escape", "close box"}) {
            QTest::newRow(qPrintable(QString("%1, box off").arg(how))) << QString(how) << false << 1;
            QTest::newRow(qPrintable(QString("%1, box on").arg(how))) << QString(how) << true << 0;
        }
    }
    void closingSavesStartUp() {
        QFETCH(QString, how);
        QFETCH(bool, checked);
        QFETCH(int, startUp);
        WriteTips(kFiveTips, Time(8));
        SetTipValue("StartUp", checked ? 1 : 0);  // the opposite of what closing must write

        // The window deletes itself on closing, so it is made with new and watched through a
        // QPointer, and the test must not delete it.
        QPointer<CTipOfDayDlg> dlg = new CTipOfDayDlg;
        QVERIFY(dlg->Create(nullptr));
        dlg->Present();
        // The test goes on once the window is really on the screen, so that key presses and
        // closing meet it as they would for a user.
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        dlg->m_checkShowAtStartup->setChecked(checked);
        if (how == "Close button")
            dlg->m_btnClose->click();
        else if (how == "Enter")
            QTest::keyClick(dlg, Qt::Key_Return);
        else if (how == "Escape")
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->close();
        // The deletion may wait for the event loop, so the check is repeated. The stored values
        // are read after it, because the position is written when the object is destroyed.
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(TipValue("StartUp").toInt(), startUp);
        // No click on Next was made, so the position is the one after T1: 22 and 3 make 25.
        QCOMPARE(TipValue("FilePos").toLongLong(), kFiveTips.indexOf("T1\n") + 3);
    }

    void placedBelowTheToolbar() {
        WriteTips(kFiveTips, Time(9));
        CMainFrame main;
        QVERIFY(main.Create());
        // A place away from the corner of the screen, so that a window left at the default
        // position would not pass by chance.
        main.move(140, 90);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QToolBar* bar = main.ToolBar();
        QVERIFY(bar && bar->isVisible() && bar->height() > 0);

        QPointer<CTipOfDayDlg> dlg = new CTipOfDayDlg;
        QVERIFY(dlg->Create(&main));
        // The main frame is its parent, yet it is a window of its own, so its position is in
        // screen coordinates like the point computed below.
        QVERIFY(dlg->isWindow());
        QCOMPARE(dlg->parentWidget(), &main);
        QVERIFY(!dlg->isVisible());
        // The height itself is the first row under the bar, since the bar's own rows run from 0 to
        // height - 1.
        const QPoint below = bar->mapToGlobal(QPoint(0, bar->height()));
        QCOMPARE(dlg->pos(), below);
        QVERIFY(below.y() > main.geometry().top());
        dlg->Present();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // Showing the window must not move it from the place that Create gave it.
        QCOMPARE(dlg->pos(), below);

        // While the window manager settles the windows, the window keeps to
        // the toolbar; after that it stays where the user puts it.
        QVERIFY(dlg->FollowsMainFrame());
        main.move(220, 130);
        QTRY_COMPARE(dlg->pos(), bar->mapToGlobal(QPoint(0, bar->height())));
        // Makes sure that the main frame's move really carried the window along and did not leave
        // both points equal.
        QVERIFY(dlg->pos() != below);
        // Following ends without any action by the test, so it waits here; a move made earlier
        // could be undone.
        QTRY_VERIFY(!dlg->FollowsMainFrame());
        const QPoint chosen(600, 400);
        dlg->move(chosen);
        QTRY_COMPARE(dlg->pos(), chosen);
        main.move(100, 60);
        // The main frame must have arrived and the waiting events must have been handled.
        // Otherwise a window that still followed might not have moved yet, and the last comparison
        // would pass too early.
        QTRY_COMPARE(main.pos(), QPoint(100, 60));
        QCoreApplication::processEvents();
        QCOMPARE(dlg->pos(), chosen);
        // Closed and waited for while the main frame, its parent, still exists, so the window ends
        // by its own closing and not with its parent.
        dlg->close();
        QTRY_VERIFY(dlg.isNull());
    }
};

// These tests make real widgets and so need the QApplication that this macro sets up.
QTEST_MAIN(TestTipOfDay)
#include "test_tip_of_day.moc"
