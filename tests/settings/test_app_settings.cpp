// SPDX-License-Identifier: GPL-3.0-or-later
// CAppSettings against the per-user store and the autostart folder, both in
// a temporary configuration folder.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppSettings.h"
#include "platform/DisplayFont.h"
#include "platform/HotKeys.h"
#include "platform/UserStore.h"

using namespace kestrelle;  // the settings record and its constants

namespace {

// Tests CAppSettings as a Qt Test class, with the configuration folder redirected into a temporary
// one. The settings record is stored as a single binary value. The helpers read and write that
// value through a store object of their own, so the tests can see what was really saved or plant a
// wrong value. The environment has to be set before the first store is opened, and cleanup removes
// the store file and the autostart entry after each test. Later tests cover the autostart entry
// and its quoting, the hot keys and the conversion of the display font.
QByteArray StoredValue() {
    kestrelle::platform::CUserSettings store;
    const QVariant v = store.Store().value(QStringLiteral("Settings/Settings"));
    // The type is checked first because toByteArray would also convert a text, and a value stored
    // as the wrong kind would go unnoticed.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

// Takes a QVariant so that a test can plant a value of the wrong type under the settings key.
void StoreValue(const QVariant& value) {
    kestrelle::platform::CUserSettings store;
    store.Store().setValue(QStringLiteral("Settings/Settings"), value);
}

QByteArray Bytes(const SettingsRecord& r) {
    const auto a = r.Serialize();
    return QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size()));
}

// Uses 96 dpi, the value the offscreen screen reports, so the result can be compared with a
// freshly built CAppSettings.
SettingsRecord Defaults() {
    SettingsRecord r;
    r.SetDefaults(96);
    return r;
}

// Every byte value class INI files must escape: NUL, line ends, quotes,
// backslash, '=', ';', '@', high bytes.
SettingsRecord AwkwardRecord() {
    std::array<std::uint8_t, kSettingsRecordSize> raw{};
    // Starts 7, 158, 53: for i = 2 the sum is 309, cut to 53 in one byte. As 151 is odd, no value
    // repeats within 256 bytes, so a shifted or swapped byte shows up.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 151 + 7);
    const std::uint8_t special[] = {0, '\n', '\r', '"', '\\', '=', ';', '@', ',', ' ', 0x80, 0xFF};
    // Puts the twelve special values at offsets 28 to 39. sizeof gives the number of elements
    // because each is one byte.
    for (std::size_t i = 0; i < sizeof special; ++i) raw[28 + i] = special[i];
    SettingsRecord r;
    r.Parse(raw.data(), raw.size());
    return r;
}

// A file that cannot be opened gives an empty string, just like an empty file, so callers check
// for content or existence themselves.
QString ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// Qt Test runs the private slots: initTestCase once, cleanup after each test function or data row,
// and a slot ending in _data supplies the rows for its namesake. One object serves them all, so
// the folder is shared.
class AppSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString configDir;

private slots:
    void initTestCase() {
        // If this fails, Qt Test skips the remaining tests, so none of them runs against the real
        // configuration.
        QVERIFY(home.isValid());
        configDir = home.filePath(QStringLiteral("config"));
        // Before the first use of the store, which fixes its folder.
        qputenv("XDG_CONFIG_HOME", configDir.toUtf8());
        qputenv("HOME", home.path().toUtf8());
        // Never grab keys on whatever display the developer runs.
        qunsetenv("DISPLAY");
    }

    // Also runs after a failed test. A file that was never created only makes remove return false,
    // which is ignored.
    void cleanup() {
        QFile::remove(configDir + QStringLiteral("/Velmora/Kestrelle.conf"));
        QFile::remove(CAppSettings::BootEntryPath());
    }

    void firstRunHasTheDefaults() {
        QCOMPARE(kestrelle::platform::ScreenDpiY(), 96);  // the offscreen screen
        CAppSettings settings(true);
        QVERIFY(settings == Defaults());
        // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels. The minus sign marks a character height,
        // as in a Windows LOGFONT.
        QCOMPARE(settings.m_lfDisplay.lfHeight, -12);
        QCOMPARE(settings.m_lfDisplay.FaceName(), std::string("Verdana"));
    }

    void storeLivesInTheConfigFolder() {
        CAppSettings settings;
        QVERIFY(settings.SaveToRegistry());
        const QString file = configDir + QStringLiteral("/Velmora/Kestrelle.conf");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(ReadFile(file).contains(QStringLiteral("[Settings]")));
    }

    void roundTripKeepsEveryByte() {
        const SettingsRecord awkward = AwkwardRecord();
        {
            CAppSettings settings;
            settings = awkward;
            QVERIFY(settings.SaveToRegistry());
        }
        // Looks at the stored bytes as well, because a mistake mirrored in saving and loading
        // would pass the comparison below.
        QCOMPARE(StoredValue(), Bytes(awkward));
        // Passing true makes the constructor load the store, so no separate load call is needed.
        CAppSettings read(true);
        QVERIFY(read == awkward);
    }

    void savingKeepsTheOtherSections() {
        {
            kestrelle::platform::CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/SearchText"), QStringLiteral("bank"));
            store.Store().setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/p/a.KSF"));
            // This key shares the section with the record, so a save that cleared its whole
            // section would fail here.
            store.Store().setValue(QStringLiteral("Settings/PreviewPages"), 2);
        }
        CAppSettings settings;
        settings.m_bOpenLastProfile = 1;
        QVERIFY(settings.SaveToRegistry());
        kestrelle::platform::CUserSettings store;
        QCOMPARE(store.Store().value(QStringLiteral("Find/SearchText")).toString(), QStringLiteral("bank"));
        QCOMPARE(store.Store().value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/p/a.KSF"));
        QCOMPARE(store.Store().value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
    }

    void destructorSaves() {
        {
            // There is no call to SaveToRegistry: leaving the block is what writes the two changed
            // fields.
            CAppSettings settings(true);
            settings.m_bOpenLastProfile = 1;
            settings.m_wHotKeyShowHide = 0x0770;
        }
        CAppSettings read(true);
        QCOMPARE(read.m_bOpenLastProfile, 1);
        QCOMPARE(read.m_wHotKeyShowHide, std::uint16_t(0x0770));
    }

    void valueOfTheWrongKindIsIgnoredWhole_data() {
        QTest::addColumn<QVariant>("value");
        // Made from the awkward record, not the defaults, so that even a partly applied value
        // would change fields and be noticed.
        const QByteArray good = Bytes(AwkwardRecord());
        QTest::newRow("107 bytes") << QVariant(good.left(107));
        QTest::newRow("109 bytes") << QVariant(good + '\0');
        QTest::newRow("empty") << QVariant(QByteArray());
        // Has the right length but the wrong type, so a check of the size alone would not reject
        // it.
        QTest::newRow("a text of 108 characters") << QVariant(QString(108, u'x'));
        QTest::newRow("a number") << QVariant(108);
    }
    void valueOfTheWrongKindIsIgnoredWhole() {
        QFETCH(QVariant, value);
        StoreValue(value);
        CAppSettings settings;
        settings.m_bAdminProtect = 1;  // what the record held before stays
        // An unusable value still counts as a successful load; it simply changes nothing.
        QVERIFY(settings.LoadFromRegistry());
        SettingsRecord expected = Defaults();
        expected.m_bAdminProtect = 1;
        QVERIFY(settings == expected);
    }

    void bootEntryWrittenAndRemoved() {
        const QString entry = configDir + QStringLiteral("/autostart/kestrelle.desktop");
        QCOMPARE(CAppSettings::BootEntryPath(), entry);
        CAppSettings settings;
        settings.m_bRunAtBoot = 1;
        QVERIFY(settings.SaveToRegistry());
        const QString text = ReadFile(entry);
        QVERIFY2(!text.isEmpty(), qPrintable(entry));
        // Blank lines are dropped, so the group header only has to be the first line with content.
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));
        QVERIFY(lines.contains(QStringLiteral("Name=Kestrelle")));
        // Built with the same quoting function, so the test holds wherever the program lies. The
        // quoting itself is checked against fixed texts in execArgumentQuoting.
        const QString exec = QStringLiteral("Exec=") +
                             CAppSettings::QuoteExecArgument(QCoreApplication::applicationFilePath()) +
                             QStringLiteral(" /boot");
        QVERIFY2(lines.contains(exec), qPrintable(text));
        // The path has to be absolute, since the entry must not depend on a working directory at
        // login.
        QVERIFY(QCoreApplication::applicationFilePath().startsWith(u'/'));

        settings.m_bRunAtBoot = 0;
        QVERIFY(settings.SaveToRegistry());
        QVERIFY(!QFile::exists(entry));
        // Removing an entry that is not there is no failure either.
        QVERIFY(settings.UpdateBootEntry());
    }

    void bootEntryFailureIsSilent() {
        // The autostart folder cannot be made: a file stands where it would go.
        QFile blocker(configDir + QStringLiteral("/autostart"));
        // An earlier test may have left the folder, as cleanup removes only the entry in it. It
        // has to go before a file can take its name.
        QDir(blocker.fileName()).removeRecursively();
        QVERIFY(QDir().mkpath(configDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        CAppSettings settings;
        settings.m_bRunAtBoot = 1;
        QVERIFY(settings.UpdateBootEntry());
        // Both calls report success although no entry could be written: the store itself was
        // saved.
        QVERIFY(settings.SaveToRegistry());
        QVERIFY(!QFile::exists(CAppSettings::BootEntryPath()));
        // cleanup does not know this file, and leaving it would block the autostart folder for
        // later tests.
        QVERIFY(blocker.remove());
    }

    void execArgumentQuoting_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("argument");
        // The line has one more layer than the argument: each backslash is doubled again, as in
        // any string value of a desktop file. Thus $ becomes \$ in the argument and \\$ in the
        // line.
        QTest::addColumn<QString>("execLine");  // as it stands in the file
        QTest::newRow("plain") << "/usr/bin/kestrelle"
                               << "/usr/bin/kestrelle"
                               << "Exec=/usr/bin/kestrelle /boot";
        QTest::newRow("blank") << "/opt/My Apps/kestrelle"
                               << "\"/opt/My Apps/kestrelle\""
                               << "Exec=\"/opt/My Apps/kestrelle\" /boot";
        QTest::newRow("dollar and backtick") << "/opt/a$b`c/k"
                                             << "\"/opt/a\\$b\\`c/k\""
                                             << "Exec=\"/opt/a\\\\$b\\\\`c/k\" /boot";
        QTest::newRow("double quote") << "/opt/\"q\"/k"
                                      << "\"/opt/\\\"q\\\"/k\""
                                      << "Exec=\"/opt/\\\\\"q\\\\\"/k\" /boot";
        // Shows both layers: one backslash in the path becomes two in the argument and four in the
        // line.
        QTest::newRow("backslash") << "/opt/a\\b/k"
                                   << "\"/opt/a\\\\b/k\""
                                   << "Exec=\"/opt/a\\\\\\\\b/k\" /boot";
        // A percent sign starts a field code in Exec and is therefore doubled. It needs neither
        // quotes nor a backslash, so argument and line agree.
        QTest::newRow("percent") << "/opt/100%/k"
                                 << "/opt/100%%/k"
                                 << "Exec=/opt/100%%/k /boot";
        // These characters require quotes around the argument but no escape of their own.
        QTest::newRow("tilde and hash") << "/opt/~x#1/k"
                                        << "\"/opt/~x#1/k\""
                                        << "Exec=\"/opt/~x#1/k\" /boot";
        QTest::newRow("non-ASCII") << "/opt/Kästrel/k"
                                   << "/opt/Kästrel/k"
                                   << "Exec=/opt/Kästrel/k /boot";
    }
    void execArgumentQuoting() {
        QFETCH(QString, path);
        QFETCH(QString, argument);
        QFETCH(QString, execLine);
        QCOMPARE(CAppSettings::QuoteExecArgument(path), argument);
        // Splitting first makes this a comparison of whole lines, so extra text before or after
        // the command would fail.
        QVERIFY2(CAppSettings::BootEntryText(path).split(u'\n').contains(execLine),
                 qPrintable(CAppSettings::BootEntryText(path)));
    }

    void hotKeysNeedTheMainWindow() {
        CAppSettings settings;
        QVERIFY(!settings.RegisterHotKeys(nullptr));
        QVERIFY(!settings.UnregisterHotKeys(nullptr));
        kestrelle::platform::CHotKeyService hotKeys;  // the main window's
        // No X display here: registering does nothing, without failing.
        std::vector<int> failedIds{-1};
        // The list starts with a dummy -1, so finding it empty shows that the call clears it and
        // reports no failed key.
        QVERIFY(settings.RegisterHotKeys(&hotKeys, &failedIds));
        QVERIFY(failedIds.empty());
        QVERIFY(!hotKeys.IsAvailable());
        QVERIFY(!hotKeys.IsRegistered(HOTKEY_SHOW_HIDE));
        QVERIFY(settings.UnregisterHotKeys(&hotKeys));
    }

    void displayFontConversion_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        // Points are the height without its sign times 72 / 96: 12, 16 and 20 pixels give 9, 12
        // and 15. At 120 dpi the same rows come to 15, 20 and 25 pixels.
        QTest::addColumn<qreal>("points");
        QTest::newRow("default 9 pt") << -12 << 0 << false << 9.0;
        QTest::newRow("bold italic 12 pt") << -16 << 700 << true << 12.0;
        QTest::newRow("cell height") << 20 << 400 << false << 15.0;
    }
    void displayFontConversion() {
        QFETCH(int, height);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(qreal, points);
        LogFontRecord lf = DefaultDisplayFont(96);
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        // Underline is set and strike-out left alone in each row, so mixing up the two flags would
        // show.
        lf.lfUnderline = 1;
        const QFont font = kestrelle::platform::FontFromLogFont(lf, 96);
        QCOMPARE(font.family(), QStringLiteral("Verdana"));
        QCOMPARE(font.pointSizeF(), points);
        // Weight 0 leaves the choice open and becomes Normal, so it comes back as 400 and not as
        // 0.
        QCOMPARE(font.weight(), weight == 0 ? QFont::Normal : QFont::Weight(weight));
        QCOMPARE(font.italic(), italic);
        QVERIFY(font.underline());
        QVERIFY(!font.strikeOut());

        const LogFontRecord back = kestrelle::platform::LogFontFromFont(font, 96);
        // The sign is not kept: the positive height 20 returns as -20.
        QCOMPARE(back.lfHeight, -std::abs(height));
        QCOMPARE(back.lfWeight, weight == 0 ? 400 : weight);
        QCOMPARE(back.lfItalic, std::uint8_t(italic));
        QCOMPARE(back.lfUnderline, std::uint8_t(1));
        QCOMPARE(back.FaceName(), std::string("Verdana"));
        // At 120 dpi the same font is 15 pixels high.
        QCOMPARE(kestrelle::platform::LogFontFromFont(font, 120).lfHeight,
                 -static_cast<std::int32_t>(std::lround(points * 120 / 72)));
    }

    void displayFontFaceNameInWindows1252() {
        LogFontRecord lf;
        lf.SetFaceName("Caf\xE9");  // not UTF-8: read as Windows-1252
        QCOMPARE(kestrelle::platform::FontFromLogFont(lf, 96).family(), QStringLiteral("Café"));
        QFont font;
        font.setFamily(QStringLiteral("Café"));
        // The way back writes UTF-8, so the single byte E9 that went in returns as the two bytes
        // C3 A9.
        QCOMPARE(kestrelle::platform::LogFontFromFont(font, 96).FaceName(), std::string("Caf\xC3\xA9"));
    }
};

// QTEST_MAIN also creates the application object these tests need. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AppSettingsTest)
#include "test_app_settings.moc"
