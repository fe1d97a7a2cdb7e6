// Keys of a profile window as a real X server delivers them: Shift+F10 and
// the Menu key open the context menu at the selected row, Ctrl+F4 closes the
// active profile window.
#include <QtTest>

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <memory>

#include "DocFixture.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"

namespace {
// Presses keys through the X server (XTEST), as a keyboard would.
bool Press(const QString& keys) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}
}  // namespace

class XTestViewKeys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DocFixture> m_world;

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is not installed");
    }

    void init() {
        m_world = std::make_unique<DocFixture>();
        m_world->Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_world->Frame()));
    }

    void cleanup() { m_world.reset(); }

    void contextMenuKeysOpenAtTheSelectedRow() {
        CKestrelleDoc* document = m_world->NewProfile("Keys", "pw");
        QVERIFY(document);
        for (const char* text : {"Mail", "Bank", "Router"}) AddItem(document, text);
        CItemList* list = m_world->ActiveView()->List();
        list->SetRowSelected(1, true);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        const QRect row = list->visualRect(list->model()->index(1, 0));
        const QPoint rowBottom = list->viewport()->mapToGlobal(row.bottomLeft());

        for (const QString& keys : {QStringLiteral("shift+F10"), QStringLiteral("Menu")}) {
            // The menu runs its own loop once it opens: it is looked at and
            // closed from inside that loop.
            QRect shown;
            int entries = 0;
            QTimer watcher;
            connect(&watcher, &QTimer::timeout, this, [&] {
                if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    shown = popup->geometry();
                    entries = static_cast<int>(popup->actions().size());
                    popup->close();
                }
            });
            watcher.start(100);
            QVERIFY(Press(keys));
            QTRY_VERIFY2(!shown.isNull(), qPrintable(keys));
            watcher.stop();
            // The Edit commands, opened just below the selected row.
            QVERIFY(entries > 0);
            QVERIFY2(qAbs(shown.top() - rowBottom.y()) <= 2, qPrintable(keys));
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    void ctrlF4ClosesTheActiveProfileWindow() {
        QVERIFY(m_world->NewProfile("First", "pw"));
        CKestrelleDoc* second = m_world->NewProfile("Second", "pw");
        QVERIFY(second);
        m_world->ActiveView()->List()->setFocus();
        QTRY_VERIFY(m_world->ActiveView()->List()->hasFocus());
        second->SetModifiedFlag(false);  // nothing to ask about
        QVERIFY(Press(QStringLiteral("ctrl+F4")));
        QTRY_COMPARE(m_world->Documents().size(), size_t(1));
        QCOMPARE(m_world->Documents().front()->ProfileNameText(), QStringLiteral("First"));
    }
};

QTEST_MAIN(XTestViewKeys)
#include "xtest_view_keys.moc"
