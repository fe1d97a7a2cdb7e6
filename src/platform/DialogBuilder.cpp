/*
 * Turns a table of controls, measured in units that scale with the dialog font, into real child
 * widgets. The constructor sets the font, derives the pixel units from it and then creates one
 * widget per table row, in table order. That order carries meaning: radio buttons join the group
 * begun before them, a spin control serves the edit created just before it, and a label's mnemonic
 * goes to the next control that takes focus. Item and RadioGroup look up the results by number,
 * and ReplaceItem swaps one widget for another while keeping its number, place and label links.
 */
#include "platform/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kestrelle::platform {

namespace {
const char* const kIdProperty = "kestrelleControlId";

// The product is formed as a double, so it cannot overflow an int, and halves round away from
// zero: 7 * 6 / 4 is 10.5 and gives 11.
int MulDivRound(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

bool Has(unsigned style, ControlStyle flag) { return (style & flag) != 0; }

// "&Save" -> "Save", "&&" -> "&": for labels without a control to jump to.
QString StripMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // The character after an "&" is copied without being looked at, which is how "&&" leaves
        // one "&". An "&" at the very end has nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

// Two small arrow buttons that step the whole number in an edit.
class CSpinButtons : public QWidget {
public:
    CSpinButtons(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_buddy(buddy) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int step : {1, -1}) {
            auto* button = new QToolButton(this);
            button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            button->setAutoRepeat(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(button, &QToolButton::clicked, this, [this, step] { Step(step); });
            layout->addWidget(button);
        }
    }

private:
    void Step(int step) {
        if (!m_buddy || m_buddy->isReadOnly() || !m_buddy->isEnabled()) return;
        bool ok = false;
        // Text that is not a whole number, an empty edit included, becomes 0 whichever arrow is
        // clicked; "7" becomes 8 or 6.
        const int value = m_buddy->text().toInt(&ok);
        m_buddy->setText(QString::number(ok ? value + step : 0));
    }
    QLineEdit* m_buddy;
};
}  // namespace

DialogBaseUnits DialogBaseUnits::ForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: 338
    // pixels give 13, then 14 / 2 = 7 for an average of 6.5.
    units.cx = (width / 26 + 1) / 2;  // the average over 52 letters, rounded
    units.cy = metrics.height();
    return units;
}

// A horizontal unit is a quarter of cx and a vertical one an eighth of cy: with cx 7 and cy 16, 50
// units across are 88 pixels (87.5 rounded) and 14 units down are 28.
int DialogBaseUnits::ToPixelsX(int units) const { return MulDivRound(units, cx, 4); }
int DialogBaseUnits::ToPixelsY(int units) const { return MulDivRound(units, cy, 8); }

QRect DialogBaseUnits::ToPixels(const QRect& units) const {
    return QRect(ToPixelsX(units.x()), ToPixelsY(units.y()), ToPixelsX(units.width()), ToPixelsY(units.height()));
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font;
    // The dialog's face comes first and the default family second, so a face that is not installed
    // falls back to the usual font. A null or empty face, or a size of 0 or less, leaves the
    // default.
    if (dialog.fontFace && *dialog.fontFace) font.setFamilies({QString::fromUtf8(dialog.fontFace), font.family()});
    if (dialog.pointSize > 0) font.setPointSize(dialog.pointSize);
    return font;
}

CDialogWidget::CDialogWidget(const DialogTemplate& dialog, QWidget* parent) : QWidget(parent), m_template(dialog) {
    // The font must be set before the units are taken, because the positions and sizes below are
    // scaled by it.
    setFont(DialogFont(dialog));
    m_units = DialogBaseUnits::ForFont(font());
    m_size = QSize(m_units.ToPixelsX(dialog.cx), m_units.ToPixelsY(dialog.cy));
    setMinimumSize(m_size);
    resize(m_size);

    QList<QGroupBox*> groupBoxes;
    QList<QLabel*> mnemonicLabels;  // labels whose "&" points to the next control
    QButtonGroup* radioGroup = nullptr;
    int radioGroupFirst = 0;
    QWidget* previous = nullptr;
    int groupSerial = 0;

    for (const ControlTemplate& control : dialog.controls) {
        const QString text = QString::fromUtf8(control.text ? control.text : "");
        const QRect rect = m_units.ToPixels(QRect(control.x, control.y, control.cx, control.cy));
        const unsigned style = control.style;
        QWidget* widget = nullptr;

        if (Has(style, Group)) ++groupSerial;
        // A run of radio buttons ends at any other kind of control or at a radio button with
        // Group. Buttons 10, 11 and 12 with Group on 10 and 12 give two groups, {10, 11} and {12},
        // which RadioGroup finds under 10 and 12 but not under 11.
        if (control.kind != ControlKind::RadioButton || Has(style, Group)) radioGroup = nullptr;

        switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            Qt::Alignment align = Qt::AlignTop;
            align |= Has(style, AlignCenter)  ? Qt::AlignHCenter
                     : Has(style, AlignRight) ? Qt::AlignRight
                                              : Qt::AlignLeft;
            label->setAlignment(align);
            if (Has(style, Sunken)) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // A QLabel without a buddy draws "&" literally, so text with NoPrefix can go in
            // unchanged. The other labels wait in the list because the control they point to does
            // not exist yet.
            if (Has(style, NoPrefix) || !text.contains(QLatin1Char('&'))) {
                label->setText(text);
            } else {
                label->setText(text);
                mnemonicLabels.append(label);
            }
            if (Has(style, Notify)) label->setCursor(Qt::PointingHandCursor);
            widget = label;
            break;
        }
        case ControlKind::Edit: {
            if (Has(style, MultiLine)) {
                auto* edit = new QPlainTextEdit(this);
                edit->setReadOnly(Has(style, ReadOnly));
                // Without this, Tab would insert a tab character and could not be used to leave
                // the edit.
                edit->setTabChangesFocus(true);
                edit->setLineWrapMode(Has(style, AutoHScroll) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
                edit->setPlainText(text);
                widget = edit;
            } else {
                auto* edit = new QLineEdit(this);
                edit->setEchoMode(Has(style, Password) ? QLineEdit::Password : QLineEdit::Normal);
                edit->setReadOnly(Has(style, ReadOnly));
                edit->setText(text);
                if (Has(style, Number)) edit->setProperty("kestrelleDigitsOnly", true);
                edit->setTextMargins(1, 0, 1, 0);
                widget = edit;
            }
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, this);
            // Enter on a focused button presses that button, as everywhere on
            // the desktop; the sheet's OK answers Enter anywhere else.
            button->setAutoDefault(true);
            widget = button;
            break;
        }
        case ControlKind::CheckBox: widget = new QCheckBox(text, this); break;
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, this);
            if (!radioGroup) {
                radioGroup = new QButtonGroup(this);
                radioGroup->setExclusive(true);
                radioGroupFirst = control.id;
            }
            radioGroup->addButton(radio);
            m_radioGroups[radioGroupFirst].append(radio);
            widget = radio;
            break;
        }
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(text, this);
            box->setFocusPolicy(Qt::NoFocus);
            groupBoxes.append(box);
            widget = box;
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(this);
            combo->setEditable(Has(style, DropDown));
            // The template's height is that of the open list; the closed box
            // takes its natural height.
            widget = combo;
            break;
        }
        case ControlKind::ListBox: widget = new QListWidget(this); break;
        case ControlKind::ListView: {
            auto* list = new QTreeWidget(this);
            list->setRootIsDecorated(false);
            list->setUniformRowHeights(true);
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            widget = list;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            const QIcon icon = LoadResIcon(text.toInt());
            if (!icon.isNull()) label->setPixmap(icon.pixmap(32, 32));
            widget = label;
            break;
        }
        case ControlKind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(Has(style, EtchedHorz) ? (QFrame::HLine | QFrame::Sunken)
                                                        : (QFrame::Box | QFrame::Sunken));
            widget = frame;
            break;
        }
        case ControlKind::Spin: {
            // Anything but a single-line edit as the previous widget gives a null buddy, and the
            // arrows then do nothing.
            auto* buddy = qobject_cast<QLineEdit*>(previous);
            widget = new CSpinButtons(buddy, this);
            break;
        }
        case ControlKind::HotKey:
        case ControlKind::Custom:
            widget = new QWidget(this);
            // A tab stop even before the page puts its control here, so that a
            // label's mnemonic finds it (ReplaceItem hands the link over).
            if (Has(style, TabStop)) widget->setFocusPolicy(Qt::TabFocus);
            break;
        }

        QRect geometry = rect;
        if (control.kind == ControlKind::ComboBox)
            geometry.setHeight(std::max(widget->sizeHint().height(), m_units.ToPixelsY(12)));
        widget->setGeometry(geometry);
        widget->setProperty(kIdProperty, control.id);
        // Controls numbered -1 cannot be looked up. If a number occurs twice, emplace keeps the
        // first widget under it.
        if (control.id != -1) {
            widget->setObjectName(QStringLiteral("ctl%1").arg(control.id));
            m_items.emplace(control.id, widget);
        }
        if (Has(style, Disabled)) widget->setEnabled(false);
        if (Has(style, Hidden)) widget->hide();
        if (control.kind == ControlKind::Static || control.kind == ControlKind::Icon ||
            control.kind == ControlKind::Frame)
            widget->setFocusPolicy(Qt::NoFocus);
        previous = widget;
    }

    // A label's mnemonic moves the focus to the control after it.
    for (QLabel* label : mnemonicLabels) {
        // The children stand in creation order here, which is table order. Labels, frames and
        // group boxes have NoFocus and are passed over, and the button groups in the list are not
        // widgets, so the cast skips them.
        const qsizetype index = children().indexOf(label);
        QWidget* buddy = nullptr;
        for (qsizetype i = index + 1; i < children().size() && !buddy; ++i) {
            auto* candidate = qobject_cast<QWidget*>(children().at(i));
            if (candidate && candidate->focusPolicy() != Qt::NoFocus) buddy = candidate;
        }
        if (buddy)
            label->setBuddy(buddy);
        else
            label->setText(StripMnemonics(label->text()));
    }
    // Later children lie on top of earlier ones, so a box listed after the controls it surrounds
    // would cover them and take their clicks.
    for (QGroupBox* box : groupBoxes) box->lower();
}

QWidget* CDialogWidget::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QList<QWidget*> CDialogWidget::RadioGroup(int firstId) const {
    auto it = m_radioGroups.find(firstId);
    return it == m_radioGroups.end() ? QList<QWidget*>() : it->second;
}

void CDialogWidget::ReplaceItem(int id, QWidget* replacement) {
    QWidget* old = Item(id);
    if (!old || !replacement || old == replacement) return;
    // Ownership passes to this widget. setParent also hides the replacement, which is why its
    // visibility is set again below.
    replacement->setParent(this);
    replacement->setGeometry(old->geometry());
    replacement->setProperty(kIdProperty, id);
    replacement->setObjectName(old->objectName());
    replacement->setEnabled(old->isEnabled());
    QWidget::setTabOrder(old, replacement);
    // The replacement takes the old control's place among the children too:
    // the sheet finds a page's first and last tab stops in that order.
    replacement->stackUnder(old);
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == old) label->setBuddy(replacement);
    // A child that was not shown yet also reports isHidden, so only an explicit hide, such as the
    // Hidden style makes, keeps the replacement hidden. This must be read before old->hide()
    // below, which would make both tests say hidden.
    replacement->setVisible(!old->isHidden() || !old->testAttribute(Qt::WA_WState_ExplicitShowHide));
    m_items[id] = replacement;
    // The old widget lives until control returns to the event loop, so it must not take the focus
    // in the meantime; deleteLater lets a handler still running for one of its signals finish
    // first.
    old->setFocusPolicy(Qt::NoFocus);
    old->hide();
    old->deleteLater();
}

// Fixed at construction: a later font change does not rescale this size.
QSize CDialogWidget::sizeHint() const { return m_size; }

}  // namespace kestrelle::platform
