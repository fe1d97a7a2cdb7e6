// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TipOfDayDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "app/MainFrame.h"
#include "app/TipReader.h"
#include "platform/DataFiles.h"
#include "platform/Dialogs.h"
#include "platform/UserStore.h"

using namespace kestrelle;

namespace {

const QString kTipsFileName = QStringLiteral("tips.txt");
constexpr QSize kBulbSize(40, 53);
// How long after it is first shown the window keeps to the toolbar, and how
// often it puts itself back there when moved by something else.
constexpr int kSettleMilliseconds = 1000;
constexpr int kMaxCorrections = 3;

// A panel in the theme's base colour (white in a light theme) with a thin
// border, the bulb at its top-left and "Did you know..." beside it, centred
// in the bulb's band; the tip below, wrapped at words or, for a word longer
// than the line, anywhere, and scrolled when longer than the panel.
class CTipPanel : public QWidget {
public:
    explicit CTipPanel(QWidget* parent)
        : QWidget(parent),
          m_bulb(QStringLiteral(":/res/icons/lightbulb.svg")),
          m_heading(CTipOfDayDlg::tr("Did you know...")) {
        setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kBulbSize.width() / 2, kBulbSize.height() + 2 * kInset, kBulbSize.width() / 4,
                                   kBulbSize.width() / 4);
        m_tip = new QTextEdit;
        m_tip->setReadOnly(true);
        m_tip->setAcceptRichText(false);  // a tip is shown as written
        m_tip->setFrameShape(QFrame::NoFrame);
        m_tip->setFocusPolicy(Qt::NoFocus);
        m_tip->setTextInteractionFlags(Qt::NoTextInteraction);
        m_tip->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_tip->setLineWrapMode(QTextEdit::WidgetWidth);
        m_tip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tip->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_tip->document()->setDocumentMargin(0);
        // One size for every tip, so the window neither grows with a long
        // one nor leaves the screen: a longer tip scrolls.
        const QFontMetrics metrics = m_tip->fontMetrics();
        m_tip->setFixedSize(metrics.averageCharWidth() * kTipChars, metrics.lineSpacing() * kTipLines);
        layout->addWidget(m_tip, 1);
    }
    QTextEdit* Tip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
        const QRect band(inside.topLeft(), QSize(inside.width(), kBulbSize.height()));
        if (!m_bulb.isNull()) painter.drawPixmap(band.topLeft(), m_bulb.pixmap(kBulbSize, devicePixelRatioF()));

        QFont headingFont = font();
        headingFont.setBold(true);
        headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
        painter.setFont(headingFont);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(band.adjusted(kBulbSize.width() + kInset, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_heading);

        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    static constexpr int kInset = 3;  // keeps the bulb's glow off the border
    static constexpr int kTipChars = 46;
    static constexpr int kTipLines = 8;
    QIcon m_bulb;
    QString m_heading;
    QTextEdit* m_tip;
};

// Where the window goes: below the main frame's toolbar, at its left edge;
// with the toolbar hidden, at the top-left of the frame's client area.
QPoint BelowToolbar(QWidget* mainFrame) {
    if (auto* frame = qobject_cast<CMainFrame*>(mainFrame)) {
        // A docked bar also counts as not visible while the frame itself is hidden; the place then
        // comes from the central widget.
        if (QToolBar* bar = frame->ToolBar(); bar && bar->isVisible())
            return bar->mapToGlobal(QPoint(0, bar->height()));
    }
    if (auto* window = qobject_cast<QMainWindow*>(mainFrame); window && window->centralWidget())
        return window->centralWidget()->mapToGlobal(QPoint(0, 0));
    return mainFrame->mapToGlobal(QPoint(0, 0));
}

}  // namespace

CTipOfDayDlg::CTipOfDayDlg() : QDialog(nullptr) {
    auto store = std::make_unique<platform::CUserSettings>();
    m_bShowAtStartup = store->Int(kTipStartUpKey) == 0;
    qint64 position = store->Int(kTipFilePosKey);
    m_strTipText = tr("Tips file does not exist in the prescribed directory.");

    const QString path = platform::SharedDataPath(kTipsFileName);
    m_pTipsFile = CTipReader::OpenFile(path);
    if (!m_pTipsFile) return;

    // A replaced file starts over at its first tip.
    const QString stamp = TipsFileTimeStamp(path);
    if (stamp != store->Text(kTipTimeStampKey)) {
        position = 0;
        store->SetText(kTipTimeStampKey, stamp);
    }
    store.reset();

    if (!m_pTipsFile->Seek(position)) {
        platform::ShowMessageBox(tr("Trouble reading the tips file."), QMessageBox::Warning);
        return;
    }
    ReadNextTip(m_strTipText);
}

CTipOfDayDlg::~CTipOfDayDlg() {
    if (m_pTipsFile) platform::CUserSettings().SetInt(kTipFilePosKey, m_pTipsFile->Position());
}

bool CTipOfDayDlg::Create(QWidget* mainFrame) {
    // The label doubles as the mark that the window has been built.
    if (m_labelTip) return false;
    // The constructor gave the dialog no parent; with one, it is also deleted along with the frame
    // if that goes first.
    setParent(mainFrame, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Tip of the Day"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new CTipPanel(this);
    m_labelTip = panel->Tip();
    layout->addWidget(panel, 1);
    auto* buttons = new QHBoxLayout;
    m_checkShowAtStartup = new QCheckBox(tr("&Show Tips on Startup."));
    m_checkShowAtStartup->setChecked(m_bShowAtStartup);
    m_btnNext = new QPushButton(tr("&Next Tip"));
    m_btnClose = new QPushButton(tr("&Close"));
    m_btnClose->setDefault(true);
    buttons->addWidget(m_checkShowAtStartup, 1);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    connect(m_btnNext, &QPushButton::clicked, this, &CTipOfDayDlg::OnNextTip);
    connect(m_btnClose, &QPushButton::clicked, this, &CTipOfDayDlg::PostClose);
    ShowTipText();
    // The window takes its size from the layout, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (mainFrame) {
        m_mainFrame = mainFrame;
        m_followFrame = true;
        mainFrame->installEventFilter(this);
        PlaceBelowToolbar();
    }
    return true;
}

void CTipOfDayDlg::PlaceBelowToolbar() {
    if (!m_mainFrame) return;
    // Recorded before the move, because moveEvent compares pos() with it to tell this move from a
    // foreign one.
    m_placedAt = BelowToolbar(m_mainFrame);
    move(m_placedAt);
}

bool CTipOfDayDlg::eventFilter(QObject* watched, QEvent* event) {
    if (m_followFrame && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == m_mainFrame)
        PlaceBelowToolbar();
    // The frame's events are only observed; they still reach the frame.
    return QDialog::eventFilter(watched, event);
}

void CTipOfDayDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The window's own placement ends here, as pos() then equals m_placedAt; only moves to another
    // place are counted. The count is never reset, so it covers the whole time of following.
    if (!m_followFrame || !isVisible() || pos() == m_placedAt) return;
    if (++m_corrections > kMaxCorrections)
        StopFollowing();
    else
        PlaceBelowToolbar();
}

void CTipOfDayDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as after a restore, and start no
    // timer. With this object as context, the timer does nothing once the window is deleted.
    if (m_followFrame && !event->spontaneous())
        QTimer::singleShot(kSettleMilliseconds, this, &CTipOfDayDlg::StopFollowing);
}

void CTipOfDayDlg::StopFollowing() {
    // Both the timer and moveEvent may get here; the second call changes nothing.
    if (!m_followFrame) return;
    m_followFrame = false;
    if (m_mainFrame) m_mainFrame->removeEventFilter(this);
}

void CTipOfDayDlg::Present() {
    // Only the minimized bit is cleared, so a maximized state, for example, is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CTipOfDayDlg::ReadNextTip(QString& text) {
    if (!m_pTipsFile) return;
    QByteArray tip;
    switch (m_pTipsFile->ReadNext(tip)) {
    case CTipReader::Result::Tip: text = DecodeTip(tip); return;
    case CTipReader::Result::NoTips:
        // Nothing in the file to show, now or later: stop reading it.
        text = tr("The tips file holds no tips.");
        break;
    case CTipReader::Result::RewindFailed:
        text = tr("Trouble reading the tips file.");
        platform::ShowMessageBox(text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                                 m_labelTip ? this : nullptr);
        break;
    }
    m_pTipsFile.reset();
}

void CTipOfDayDlg::OnNextTip() {
    ReadNextTip(m_strTipText);
    // Only the tip changes: the check box keeps what the user set.
    ShowTipText();
}

void CTipOfDayDlg::ShowTipText() {
    if (!m_labelTip) return;
    m_labelTip->setPlainText(TipDisplayText(m_strTipText));
    m_btnNext->setEnabled(m_pTipsFile != nullptr);
}

// "&Close", Enter and Escape close the window once the click or key that
// asked for it has been handled.
void CTipOfDayDlg::PostClose() {
    // Closing deletes the object, so it waits until the running handler has returned to the event
    // loop.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// Both go through close(), so that closeEvent stores the check box on these paths too.
void CTipOfDayDlg::accept() { PostClose(); }
void CTipOfDayDlg::reject() { PostClose(); }

void CTipOfDayDlg::closeEvent(QCloseEvent* event) {
    if (m_checkShowAtStartup) m_bShowAtStartup = m_checkShowAtStartup->isChecked();
    platform::CUserSettings().SetInt(kTipStartUpKey, m_bShowAtStartup ? 0 : 1);
    event->accept();
}
