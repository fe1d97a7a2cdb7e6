// SPDX-License-Identifier: GPL-3.0-or-later
// The modified mark as the window system is given it: " *" after the text
// while modified, nothing (not even a blank) otherwise, also in the main
// window's title that a maximised child window writes.
#include <QtTest>

#include <QWindow>

#include "platform/ModifiedMark.h"

class TestModifiedMark : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { kestrelle::platform::InstallModifiedMark(*QCoreApplication::instance()); }

    void titleShowsTheMarkOnlyWhileModified_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("shown");
        QTest::addRow("modified") << "Bank[*]" << true << "Bank *";
        QTest::addRow("saved") << "Bank[*]" << false << "Bank";
        // A name that itself ends in " *" is text, not a mark.
        QTest::addRow("star in the name, saved") << "Bank *[*]" << false << "Bank *";
        QTest::addRow("star in the name, modified") << "Bank *[*]" << true << "Bank * *";
        QTest::addRow("numbered window") << "Two:1[*]" << true << "Two:1 *";
        // The main window's title in the form a maximised child gives it.
        QTest::addRow("maximised, saved") << "Kestrelle - [Bank[*]]" << false << "Kestrelle - [Bank]";
        QTest::addRow("maximised, modified") << "Kestrelle - [Bank[*]]" << true << "Kestrelle - [Bank *]";
    }
    void titleShowsTheMarkOnlyWhileModified() {
        QFETCH(QString, title);
        QFETCH(bool, modified);
        QFETCH(QString, shown);
        QWidget window;
        window.setWindowTitle(title);
        window.setWindowModified(modified);
        window.show();
        QVERIFY(window.windowHandle());
        QCOMPARE(window.windowHandle()->title(), shown);
    }
};

QTEST_MAIN(TestModifiedMark)
#include "test_modified_mark.moc"
