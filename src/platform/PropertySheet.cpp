#include "platform/PropertySheet.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/SeamsInternal.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle::platform {

namespace {
const char* const kOriginalBytes = "kestrelleOriginalBytes";
const char* const kOriginalText = "kestrelleOriginalText";

// The length of a text's UTF-8 form, counted without making that form: a
// password box's text must not spread into unwiped copies as the user types.
qsizetype Utf8Length(QStringView text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            n += 1;
        } else if (c < 0x800) {
            n += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else {
            n += 3;
        }
    }
    return n;
}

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

// A paste that does not fit would otherwise go unnoticed: the status bar says so.
void SayPasteDoesNotFit(int stringId, const char* fallback, int maxBytes) {
    QString text = LoadResString(stringId);
    if (text.isEmpty()) text = QString::fromLatin1(fallback);
    if (CMainFrameBase* frame = CMainFrameBase::Instance()) frame->SetMessageText(text.arg(maxBytes));
}

// Stops typing once the UTF-8 form of the text would exceed the limit.
class CByteLimitValidator : public QValidator {
public:
    CByteLimitValidator(int maxBytes, bool digitsOnly, QLineEdit* parent)
        : QValidator(parent),
          m_maxBytes(maxBytes),
          m_digitsOnly(digitsOnly),
          m_lastAcceptedSize(parent->text().size()) {}
    State validate(QString& input, int&) const override {
        if (m_maxBytes >= 0 && Utf8Length(input) > m_maxBytes) {
            // More than one character at once is a paste (or a drop): it is
            // refused whole, which the field alone would not show. (The edit
            // holds the new text already: the last accepted length tells.)
            if (input.size() - m_lastAcceptedSize > 1)
                SayPasteDoesNotFit(ids::kStrPasteRefused,
                                   "Nothing was pasted: the text does not fit in this field (at most %1 bytes).",
                                   m_maxBytes);
            return Invalid;
        }
        if (m_digitsOnly) {
            for (QChar c : input)
                if (!c.isDigit()) return Invalid;
        }
        m_lastAcceptedSize = input.size();  // the length only: the field may hold a password
        return Acceptable;
    }

private:
    int m_maxBytes;
    bool m_digitsOnly;
    mutable qsizetype m_lastAcceptedSize;
};

QString MaxCharsMessage(int maxChars) {
    QString text = LoadResString(ids::kStrMaxChars);
    if (text.isEmpty()) text = QStringLiteral("Please enter no more than %1 characters.");
    return text.arg(maxChars);
}

QString ReadControlText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return {};
}

void WriteControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

// A plain-text edit has no validator: cut what goes beyond the limit.
void LimitPlainTextEdit(QPlainTextEdit* edit, int maxBytes) {
    if (edit->property("kestrelleLimitHooked").toBool()) {
        edit->setProperty("kestrelleMaxBytes", maxBytes);
        return;
    }
    edit->setProperty("kestrelleLimitHooked", true);
    edit->setProperty("kestrelleMaxBytes", maxBytes);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const int limit = edit->property("kestrelleMaxBytes").toInt();
        QString text = edit->toPlainText();
        if (text.toUtf8().size() <= limit) return;
        while (!text.isEmpty() && text.toUtf8().size() > limit) text.chop(1);
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        SayPasteDoesNotFit(ids::kStrPasteCut, "The text was cut to fit in this field (at most %1 bytes).", limit);
    });
}

void SetLimit(QWidget* control, int maxBytes) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        delete const_cast<QValidator*>(edit->validator());
        edit->setValidator(new CByteLimitValidator(maxBytes, edit->property("kestrelleDigitsOnly").toBool(), edit));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        LimitPlainTextEdit(plain, maxBytes);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (QLineEdit* line = combo->lineEdit()) line->setValidator(new CByteLimitValidator(maxBytes, false, line));
    }
}
}  // namespace

// ---------------------------------------------------------------- data exchange

bool CDataExchange::PrepareControl(QWidget* control) {
    if (m_failed || !control) return false;
    m_lastControl = control;
    return true;
}

void CDataExchange::Fail() {
    m_failed = true;
    if (!m_lastControl) return;
    m_lastControl->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(m_lastControl)) edit->selectAll();
}

void ExchangeText(CDataExchange& dx, QWidget* control, QString& value) {
    if (!dx.PrepareControl(control)) return;
    if (dx.m_bSaveAndValidate)
        value = ReadControlText(control);
    else
        WriteControlText(control, value);
}

void ExchangeText(CDataExchange& dx, QWidget* control, std::string& bytes) {
    if (!dx.PrepareControl(control)) return;
    auto* edit = qobject_cast<QLineEdit*>(control);
    // A password box keeps no second copy of its text.
    const bool secret = edit && edit->echoMode() != QLineEdit::Normal;
    if (!dx.m_bSaveAndValidate) {
        const QString shown = QString::fromStdString(kestrelle::StoredTextToUtf8(bytes));
        WriteControlText(control, shown);
        if (!secret) {
            control->setProperty(kOriginalBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
            // As the control gives it back (a multi-line edit turns CR LF
            // into LF), so that an untouched text compares equal.
            control->setProperty(kOriginalText, ReadControlText(control));
        }
        return;
    }
    const QString text = ReadControlText(control);
    // An untouched text keeps its stored bytes, whatever their encoding and
    // line ends.
    const QVariant original = control->property(kOriginalText);
    if (original.isValid() && original.toString() == text) {
        const QByteArray stored = control->property(kOriginalBytes).toByteArray();
        bytes.assign(stored.constData(), static_cast<size_t>(stored.size()));
    } else {
        QByteArray utf8 = text.toUtf8();
        // Line breaks typed in a multi-line edit are stored as CR LF, as on
        // the format's home platform.
        if (qobject_cast<QPlainTextEdit*>(control)) utf8.replace("\n", "\r\n");
        bytes.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
}

void ExchangeText(CDataExchange& dx, QWidget* control, SecretText& secret) {
    if (!dx.PrepareControl(control)) return;
    if (!dx.m_bSaveAndValidate) {
        // The control shares this text; nothing else keeps it.
        WriteControlText(control, ShownText(secret.View()));
        return;
    }
    const QString text = ReadControlText(control);
    // An untouched text keeps its stored bytes, whatever their encoding: the
    // member still holds them, so the control needs no copy to compare with.
    QString shown = ShownText(secret.View());
    const bool untouched = shown == text;
    Wipe(shown);
    if (untouched) return;
    QByteArray utf8 = text.toUtf8();
    secret.Assign(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    Wipe(utf8);
}

void ValidateMaxChars(CDataExchange& dx, const QString& value, int maxChars) {
    const QByteArray utf8 = value.toUtf8();
    ValidateMaxChars(dx, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), maxChars);
}

void ValidateMaxChars(CDataExchange& dx, const std::string& bytes, int maxChars) {
    ValidateMaxChars(dx, std::string_view(bytes), maxChars);
}

void ValidateMaxChars(CDataExchange& dx, const SecretText& secret, int maxChars) {
    ValidateMaxChars(dx, secret.View(), maxChars);
}

void ValidateMaxChars(CDataExchange& dx, std::string_view bytes, int maxChars) {
    if (dx.Failed()) return;
    if (!dx.m_bSaveAndValidate) {
        // Applies to the control of the exchange just before, as typing stops there.
        if (QWidget* control = dx.LastControl()) SetLimit(control, maxChars);
        return;
    }
    if (bytes.size() > static_cast<std::size_t>(std::max(maxChars, 0))) {
        ShowMessageBox(MaxCharsMessage(maxChars), MsgIcon::Warning);
        dx.Fail();
    }
}

void ExchangeCheck(CDataExchange& dx, QAbstractButton* box, int& value) {
    if (!dx.PrepareControl(box)) return;
    if (dx.m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void ExchangeCheck(CDataExchange& dx, QAbstractButton* box, bool& value) {
    int state = value ? 1 : 0;
    ExchangeCheck(dx, box, state);
    value = state != 0;
}

void ExchangeRadio(CDataExchange& dx, const std::vector<QAbstractButton*>& group, int& index) {
    if (group.empty() || !dx.PrepareControl(group.front())) return;
    const int count = static_cast<int>(group.size());
    if (dx.m_bSaveAndValidate) {
        index = -1;
        for (int i = 0; i < count; ++i) {
            if (group[i]->isChecked()) {
                index = i;
                break;
            }
        }
        return;
    }
    // An exclusive group cannot be cleared button by button.
    for (QAbstractButton* radio : group) radio->setAutoExclusive(false);
    for (int i = 0; i < count; ++i) group[i]->setChecked(i == index);
    for (QAbstractButton* radio : group) radio->setAutoExclusive(true);
}

// ---------------------------------------------------------------- page

CPropertyPage::CPropertyPage() = default;

CPropertyPage::~CPropertyPage() {
    if (m_sheet) m_sheet->RemovePage(this);
    WipeTextControls(m_window.data());
    delete m_window.data();
}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
    if (!Window()) return false;
    CDataExchange dx(saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CPropertyPage::DoDataExchange(CDataExchange&) {}

bool CPropertyPage::OnInitDialog() { return UpdateData(false); }

bool CPropertyPage::OnSetActive() { return true; }

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnApply() {
    OnOK();
    return true;
}

void CPropertyPage::CreateWindowIn(QWidget* host) {
    if (m_window) return;
    auto* window = new QWidget;
    CreateControls(window);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    m_window = window;
}

void CPropertyPage::Initialize() {
    if (m_initialized || !m_window) return;
    m_initialized = true;
    OnInitDialog();
}

// ---------------------------------------------------------------- sheet

CPropertySheet::CPropertySheet(int captionStringId, QWidget* parent, int firstPage)
    : CPropertySheet(LoadResString(captionStringId), parent, firstPage) {}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent ? parent : MainWindow()), m_caption(caption), m_firstPage(firstPage) {
    setWindowTitle(caption);
    // A modal sheet of fixed size (see Build()) has a title and a close
    // button only: nothing to minimise, maximise or ask for help. The hints
    // are spelled out rather than left to the toolkit's defaults.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
}

CPropertySheet::~CPropertySheet() {
    for (CPropertyPage* page : m_pages) {
        page->m_sheet = nullptr;
        WipeTextControls(page->m_window.data());
        delete page->m_window.data();
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || page->m_sheet) return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_built) {
        auto* host = new QWidget;
        m_tabs->addTab(host, page->Caption());
        page->CreateWindowIn(host);
        FitToPages();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] != page) continue;
        m_pages.erase(m_pages.begin() + static_cast<long>(i));
        if (m_built) {
            const QSignalBlocker block(m_tabs);
            QWidget* host = m_tabs->widget(static_cast<int>(i));
            m_tabs->removeTab(static_cast<int>(i));
            delete host;
            m_currentIndex = m_tabs->currentIndex();
        }
        return;
    }
}

void CPropertySheet::Build() {
    if (m_built) return;
    m_built = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(7);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(false);
    layout->addWidget(m_tabs);
    // Every page is built now so that the sheet fits the largest one; a
    // page is filled only when first shown.
    for (CPropertyPage* page : m_pages) {
        auto* host = new QWidget;
        m_tabs->addTab(host, page->Caption());
        page->CreateWindowIn(host);
    }
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { PressOK(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    if (QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok)) ok->setDefault(true);
    for (QAbstractButton* button : m_buttons->buttons()) button->setIcon(QIcon());

    const int first = (m_firstPage >= 0 && m_firstPage < PageCount()) ? m_firstPage : 0;
    if (!m_pages.empty()) {
        m_currentIndex = first;
        {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(first);
        }
        m_pages[first]->Initialize();
        ChainFocus(m_pages[first]);
        m_pages[first]->OnSetActive();
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
    // Ctrl+Tab and Ctrl+Page Down move between pages from anywhere in the sheet.
    const auto step = [this](int delta) {
        if (PageCount() > 1) SetActivePage((m_currentIndex + delta + PageCount()) % PageCount());
    };
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [step] { step(1); });
    }
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [step] { step(-1); });
    }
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
    QWidget* shown = m_tabs ? m_tabs->currentWidget() : nullptr;
    if (!shown) return;
    sheetLayout->activate();
    int missing = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        QLayout* pageLayout = m_tabs->widget(i)->layout();
        if (pageLayout && pageLayout->hasHeightForWidth())
            missing = std::max(missing, pageLayout->totalHeightForWidth(shown->width()) - shown->height());
    }
    if (missing > 0) setFixedSize(size.width(), size.height() + missing);
}

int CPropertySheet::ActiveIndex() const { return m_currentIndex; }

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
    if (m_currentIndex >= 0 && m_currentIndex < PageCount() && !m_pages[m_currentIndex]->OnKillActive()) {
        m_tabs->setCurrentIndex(m_currentIndex);  // the page keeps the user there
        m_switching = false;
        return;
    }
    m_currentIndex = index;
    CPropertyPage* page = m_pages[index];
    const bool fresh = !page->Window();
    page->Initialize();
    if (fresh) {
        ChainFocus(page);
        FitToPages();  // texts the page put in may want more room
    }
    // The first control has the focus unless the page chooses another.
    if (QWidget* first = FirstFocusable(page)) first->setFocus(Qt::TabFocusReason);
    page->OnSetActive();
    m_switching = false;
}

namespace {
// The controls of a page that Tab stops at, in tab order.
QList<QWidget*> TabStops(QWidget* window) {
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            stops << w;
    return stops;
}
}  // namespace

QWidget* CPropertySheet::FirstFocusable(CPropertyPage* page) const {
    if (!page->Window()) return nullptr;
    const QList<QWidget*> stops = TabStops(page->Window());
    return stops.isEmpty() ? nullptr : stops.front();
}

void CPropertySheet::ChainFocus(CPropertyPage* page) {
    // Tab goes through the page's controls, then OK, Cancel and the tabs, as
    // in any property sheet; the page's first control starts with the focus.
    if (!page->Window()) return;
    const QList<QWidget*> stops = TabStops(page->Window());
    QWidget* last = stops.isEmpty() ? nullptr : stops.back();
    QWidget* ok = m_buttons->button(QDialogButtonBox::Ok);
    QWidget* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    QWidget* tabBar = m_tabs->findChild<QTabBar*>();
    if (last && ok) QWidget::setTabOrder(last, ok);
    if (ok && cancel) QWidget::setTabOrder(ok, cancel);
    if (cancel && tabBar) QWidget::setTabOrder(cancel, tabBar);
    if (QWidget* first = FirstFocusable(page)) first->setFocus(Qt::TabFocusReason);
}

bool CPropertySheet::PressOK() {
    Build();
    if (m_currentIndex >= 0 && m_currentIndex < PageCount() && !m_pages[m_currentIndex]->OnKillActive()) return false;
    for (int i = 0; i < PageCount(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (!page->Window()) continue;  // never shown: its members stay as they were
        if (!page->OnApply()) {
            SetActivePage(i);
            return false;
        }
    }
    m_result = ids::kIdOk;
    done(QDialog::Accepted);
    return true;
}

void CPropertySheet::PressCancel() { reject(); }

void CPropertySheet::CancelToClose() {
    Build();
    if (QPushButton* ok = OkButton()) ok->setText(tr("Close"));
    if (QPushButton* cancel = CancelButton()) cancel->setEnabled(false);
}

QPushButton* CPropertySheet::OkButton() const { return m_buttons ? m_buttons->button(QDialogButtonBox::Ok) : nullptr; }

QPushButton* CPropertySheet::CancelButton() const {
    return m_buttons ? m_buttons->button(QDialogButtonBox::Cancel) : nullptr;
}

void CPropertySheet::reject() {
    for (CPropertyPage* page : m_pages)
        if (page->Window()) page->OnCancel();
    m_result = ids::kIdCancel;
    QDialog::reject();
}

void CPropertySheet::showEvent(QShowEvent* event) {
    Build();
    QDialog::showEvent(event);
}

int CPropertySheet::DoModal() {
    m_result = ids::kIdCancel;
    Build();
    if (m_pages.empty()) return ids::kIdCancel;
    testing::SheetAnswer answer;
    if (testing::InTestMode() && seams::TakeSheetAnswer(answer, m_caption)) {
        show();
        if (answer) answer(*this);
        if (isVisible()) {
            // Left open by the test: the same as closing the window.
            if (m_result != ids::kIdOk) reject();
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
