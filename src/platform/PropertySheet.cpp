// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertySheet.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ByteLimitedEdit.h"
#include "platform/Dialogs.h"
#include "platform/ModalHooks.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle::platform {

namespace {
const char* const kOriginalBytes = "kestrelleOriginalBytes";
const char* const kOriginalText = "kestrelleOriginalText";

// A stored text as shown, built straight into a QString: valid UTF-8 as it
// is, anything else as Windows-1252 (one character per byte).
QString ShownText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        shown.append(QChar(static_cast<char16_t>(Windows1252ToCodePoint(static_cast<unsigned char>(c)))));
    return shown;
}

// Wipes a text this code alone holds (a shared one would be detached and
// copied first, which is why callers only pass their own).
void Wipe(QString& text) {
    if (!text.isEmpty() && !text.isDetached()) return;
    if (!text.isEmpty()) SecureZero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}
void Wipe(QByteArray& bytes) {
    if (!bytes.isEmpty() && bytes.isDetached()) SecureZero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

// Empties the text boxes of a page that is going, wiping what they held
// where this code can reach it: a line edit's text is its own once the box
// holds another (setText also drops the undo history). What Qt frees
// itself is cleared by the programs' heap wiping.
void WipeTextControls(QWidget* window) {
    if (!window) return;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const QSignalBlocker quiet(edit);
        QString text = edit->text();
        edit->setText(QString());
        Wipe(text);
    }
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) {
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
}

// The controls of a page that Tab stops at, in tab order.
QList<QWidget*> TabStops(QWidget* page) {
    QList<QWidget*> stops;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page))
            stops << w;
    return stops;
}

// A box for a number takes digits only.
void TakeDigitsOnly(QLineEdit* edit) {
    if (!edit->property("kestrelleDigitsOnly").toBool() || edit->validator()) return;
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

QString ReadControlText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    return {};
}

// Puts the text in and sets the limit. storedBytes: the stored size of the
// text while it stays as put in (negative: a secret, counted until edited).
void WriteControlText(QWidget* control, const QString& text, int maxBytes, qsizetype storedBytes, bool secret) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->setCursorPosition(0);
        TakeDigitsOnly(edit);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(text);
    }
    if (CByteLimit* limit = ByteLimitOf(control)) {
        limit->SetLimit(maxBytes);
        if (secret)
            limit->SetUntouchedSecret(storedBytes);
        else
            limit->SetUntouched(ReadControlText(control), storedBytes);
        limit->Refresh(ReadControlText(control), false);
    }
}

// Within the limit, or the user is told and the control focused.
bool FitsLimit(QWidget* control, qsizetype bytes, int maxBytes) {
    if (bytes <= std::max(maxBytes, 0)) return true;
    ShowMessageBox(CPropertySheet::tr("Please enter no more than %1 characters.").arg(maxBytes), QMessageBox::Warning);
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    return false;
}
}  // namespace

// ---------------------------------------------------------------- texts

void LoadText(QWidget* control, const QString& text, int maxBytes) {
    WriteControlText(control, text, maxBytes, StoredByteCount(text, qobject_cast<QPlainTextEdit*>(control)), false);
}

bool SaveText(QWidget* control, QString& text, int maxBytes) {
    const QString shown = ReadControlText(control);
    if (!FitsLimit(control, shown.toUtf8().size(), maxBytes)) return false;
    text = shown;
    return true;
}

void LoadText(QWidget* control, const std::string& bytes, int maxBytes) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    // A password box keeps no second copy of its text.
    const bool secret = edit && edit->echoMode() != QLineEdit::Normal;
    WriteControlText(control, QString::fromStdString(kestrelle::StoredTextToUtf8(bytes)), maxBytes,
                     static_cast<qsizetype>(bytes.size()), secret);
    if (secret) return;
    control->setProperty(kOriginalBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // As the control gives it back (a multi-line edit turns CR LF into LF),
    // so that an untouched text compares equal.
    control->setProperty(kOriginalText, ReadControlText(control));
}

bool SaveText(QWidget* control, std::string& bytes, int maxBytes) {
    const QString text = ReadControlText(control);
    // An untouched text keeps its stored bytes, whatever their encoding and
    // line ends.
    const QVariant original = control->property(kOriginalText);
    QByteArray stored;
    if (original.isValid() && original.toString() == text) {
        stored = control->property(kOriginalBytes).toByteArray();
    } else {
        stored = text.toUtf8();
        // Line breaks typed in a multi-line edit are stored as CR LF, as on
        // the format's home platform.
        if (qobject_cast<QPlainTextEdit*>(control)) stored.replace("\n", "\r\n");
    }
    if (!FitsLimit(control, stored.size(), maxBytes)) return false;
    bytes.assign(stored.constData(), static_cast<size_t>(stored.size()));
    return true;
}

void LoadText(QWidget* control, const SecretText& secret, int maxBytes) {
    // The control shares this text; nothing else keeps it.
    WriteControlText(control, ShownText(secret.View()), maxBytes, static_cast<qsizetype>(secret.Size()), true);
}

bool SaveText(QWidget* control, SecretText& secret, int maxBytes) {
    const QString text = ReadControlText(control);
    // An untouched text keeps its stored bytes, whatever their encoding: the
    // member still holds them, so the control needs no copy to compare with.
    QString shown = ShownText(secret.View());
    const bool untouched = shown == text;
    Wipe(shown);
    if (untouched) return FitsLimit(control, static_cast<qsizetype>(secret.Size()), maxBytes);
    QByteArray utf8 = text.toUtf8();
    const bool fits = FitsLimit(control, utf8.size(), maxBytes);
    if (fits) secret.Assign(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    Wipe(utf8);
    return fits;
}

bool TextUntouched(const QWidget* control) {
    const QVariant original = control->property(kOriginalText);
    return original.isValid() && original.toString() == ReadControlText(const_cast<QWidget*>(control));
}

bool TextUntouched(const QWidget* control, const SecretText& original) {
    const QString text = ReadControlText(const_cast<QWidget*>(control));
    QString shown = ShownText(original.View());
    const bool untouched = shown == text;
    Wipe(shown);
    return untouched;
}

// ---------------------------------------------------------------- page

CPropertyPage::CPropertyPage() = default;

CPropertyPage::~CPropertyPage() { WipeTextControls(this); }

CPropertySheet* CPropertyPage::Sheet() const { return qobject_cast<CPropertySheet*>(window()); }

// ---------------------------------------------------------------- sheet

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_firstPage(firstPage) {
    setWindowTitle(caption);
    // A modal sheet of fixed size (see FitToPages()) has a title and a close
    // button only: nothing to minimise, maximise or ask for help. The hints
    // are spelled out rather than left to the toolkit's defaults.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(7);
    // Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+Page Up / Down move between the pages.
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { PressOK(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { PressCancel(); });
    OkButton()->setDefault(true);
    for (QAbstractButton* button : m_buttons->buttons()) button->setIcon(QIcon());
}

CPropertySheet::~CPropertySheet() {
    // The pages belong to the caller: out of the tabs before they delete them.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0) {
        CPropertyPage* page = Page(0);
        m_tabs->removeTab(0);
        WipeTextControls(page);
        page->setParent(nullptr);
    }
}

int CPropertySheet::PageCount() const { return m_tabs->count(); }

CPropertyPage* CPropertySheet::Page(int index) const { return static_cast<CPropertyPage*>(m_tabs->widget(index)); }

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || page->parentWidget()) return;
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page, page->Caption());
    if (m_built) {
        page->CreateControls();
        page->m_built = true;
        FitToPages();
    }
}

void CPropertySheet::Build() {
    if (m_built) return;
    m_built = true;
    // Every page is built now so that the sheet fits the largest one; a
    // page is filled only when first shown.
    for (int i = 0; i < PageCount(); ++i) {
        if (Page(i)->m_built) continue;
        Page(i)->CreateControls();
        Page(i)->m_built = true;
    }
    const int first = (m_firstPage >= 0 && m_firstPage < PageCount()) ? m_firstPage : 0;
    if (PageCount() > 0) {
        {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(first);
        }
        ShowPage(first);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
    FitToPages();
}

void CPropertySheet::FitToPages() {
    // The size the texts and the font need, fixed: wrapped texts get the
    // height they need at the width the widest control asks for. (Not
    // adjustSize(), which would squeeze a large font into part of the screen.)
    QLayout* sheetLayout = layout();
    QSize size = sheetLayout->totalSizeHint().expandedTo(sheetLayout->totalMinimumSize());
    if (sheetLayout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), sheetLayout->totalHeightForWidth(size.width())));
    size = size.expandedTo(minimumSize());
    setFixedSize(size);
    // A page behind another tab is left out of the tabs' height for width,
    // so its wrapped texts are measured here at the width every page gets.
    // That width is known only once the sheet is shown (a hidden sheet's
    // pages keep whatever width they had, too narrow for two columns), so
    // showing the sheet measures again.
    QWidget* shown = m_tabs->currentWidget();
    if (!shown || !isVisible()) return;
    sheetLayout->activate();
    int missing = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        QLayout* pageLayout = m_tabs->widget(i)->layout();
        if (pageLayout && pageLayout->hasHeightForWidth())
            missing = std::max(missing, pageLayout->totalHeightForWidth(shown->width()) - shown->height());
    }
    if (missing > 0) setFixedSize(size.width(), size.height() + missing);
}

bool CPropertySheet::SetActivePage(int index) {
    Build();
    if (index < 0 || index >= PageCount()) return false;
    if (index == m_currentIndex) return true;
    m_tabs->setCurrentIndex(index);
    return m_currentIndex == index;
}

void CPropertySheet::OnTabChanged(int index) {
    if (m_switching || index == m_currentIndex || index < 0) return;
    m_switching = true;
    if (m_currentIndex >= 0 && m_currentIndex < PageCount() && !Page(m_currentIndex)->Save()) {
        m_tabs->setCurrentIndex(m_currentIndex);  // the page keeps the user there
    } else {
        ShowPage(index);
    }
    m_switching = false;
}

void CPropertySheet::ShowPage(int index) {
    m_currentIndex = index;
    CPropertyPage* page = Page(index);
    if (!page->m_loaded) {
        page->m_loaded = true;
        page->Load();
        ChainFocus(page);
        if (m_built) FitToPages();  // texts the page put in may want more room
    }
    // The first control has the focus (a line edit's text selected), unless
    // the page names another.
    if (QWidget* first = page->FirstFocus())
        first->setFocus(Qt::TabFocusReason);
    else if (const QList<QWidget*> stops = TabStops(page); !stops.isEmpty())
        stops.front()->setFocus(Qt::TabFocusReason);
}

void CPropertySheet::ChainFocus(CPropertyPage* page) {
    // Tab goes through the page's controls, then OK, Cancel and the tabs, as
    // in any property sheet.
    const QList<QWidget*> stops = TabStops(page);
    QWidget* tabBar = m_tabs->findChild<QTabBar*>();
    if (!stops.isEmpty()) QWidget::setTabOrder(stops.back(), OkButton());
    QWidget::setTabOrder(OkButton(), CancelButton());
    if (tabBar) QWidget::setTabOrder(CancelButton(), tabBar);
}

bool CPropertySheet::PressOK() {
    Build();
    if (m_currentIndex >= 0 && m_currentIndex < PageCount() && !Page(m_currentIndex)->Save()) return false;
    for (int i = 0; i < PageCount(); ++i) {
        CPropertyPage* page = Page(i);
        if (!page->m_loaded) continue;  // never shown: its members stay as they were
        if (!page->Accept()) {
            SetActivePage(i);
            return false;
        }
    }
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i)->m_loaded) Page(i)->Closed();
    m_result = QDialog::Accepted;
    m_ending = true;
    done(QDialog::Accepted);
    return true;
}

bool CPropertySheet::PagesMayCancel() {
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i)->m_loaded && !Page(i)->MayCancel()) return false;
    return true;
}

bool CPropertySheet::PressCancel() {
    if (!PagesMayCancel()) return false;
    reject();
    return true;
}

void CPropertySheet::CancelToClose() {
    OkButton()->setText(tr("Close"));
    CancelButton()->setEnabled(false);
}

QPushButton* CPropertySheet::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

QPushButton* CPropertySheet::CancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }

void CPropertySheet::reject() {
    if (m_ending && !isVisible()) return;
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i)->m_loaded) Page(i)->Closed();
    m_result = QDialog::Rejected;
    m_ending = true;
    QDialog::reject();
}

void CPropertySheet::showEvent(QShowEvent* event) {
    Build();
    m_ending = false;
    QDialog::showEvent(event);
    FitToPages();
}

void CPropertySheet::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        PressCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPropertySheet::closeEvent(QCloseEvent* event) {
    // The window's close button is the user's Cancel; closing on the way
    // out of OK or a cancel asks nothing more.
    if (isVisible() && !m_ending && !PagesMayCancel()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool CPropertySheet::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // A note that appears under a box needs room the fixed size lacks.
    if (event->type() == QEvent::LayoutRequest && m_built && isVisible()) GrowToFit();
    return handled;
}

void CPropertySheet::GrowToFit() {
    QLayout* sheetLayout = layout();
    int needed = std::max(sheetLayout->totalSizeHint().height(), sheetLayout->totalMinimumSize().height());
    if (sheetLayout->hasHeightForWidth()) needed = std::max(needed, sheetLayout->totalHeightForWidth(width()));
    if (needed > height()) setFixedHeight(needed);
}

QDialog::DialogCode CPropertySheet::DoModal() {
    m_result = QDialog::Rejected;
    m_ending = false;
    Build();
    if (PageCount() == 0) return QDialog::Rejected;
    if (const hooks::SheetHook hook = hooks::Hooks().sheet) {
        show();
        hook(*this);
        if (isVisible()) {
            // Left open by the hook: the same as closing the window.
            if (m_result != QDialog::Accepted) reject();
            hide();
        }
        return m_result;
    }
    exec();
    // Without a window manager nobody hands the focus back to the owner.
    if (QWidget* owner = parentWidget(); owner && owner->isVisible()) owner->activateWindow();
    return m_result;
}

}  // namespace kestrelle::platform
