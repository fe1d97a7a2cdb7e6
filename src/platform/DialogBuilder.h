#pragma once
// Dialog templates turned into widgets. Positions and sizes are in dialog
// units of the template's font: horizontal unit = average character width / 4,
// vertical unit = character height / 8 (the average width measured over
// "A".."Z" and "a".."z"). Every control gets its template id and can be found
// with Item(id). Kinds: Static -> QLabel (a "&" mnemonic goes to the next
// control), Edit -> QLineEdit (QPlainTextEdit when MultiLine), buttons ->
// QPushButton, CheckBox -> QCheckBox, RadioButton -> QRadioButton (each Group
// flag starts a new exclusive group), GroupBox -> QGroupBox (behind the rest),
// ComboBox -> QComboBox, ListBox -> QListWidget, ListView -> QTreeWidget,
// Icon -> QLabel with the icon, Frame -> QFrame, HotKey/Custom -> an empty
// placeholder QWidget the page replaces, Spin -> up/down buttons stepping the
// number in the previous edit.
#include <QFont>
#include <QRect>
#include <QWidget>
#include <map>

#include "platform/Resources.h"

class QButtonGroup;

namespace kestrelle::platform {

// Pixels per dialog unit for a font (x per 4 units, y per 8 units).
struct DialogBaseUnits {
    int cx = 0;  // average character width in pixels
    int cy = 0;  // character height in pixels
    static DialogBaseUnits ForFont(const QFont& font);
    int ToPixelsX(int units) const;  // units * cx / 4, rounded
    int ToPixelsY(int units) const;  // units * cy / 8, rounded
    QRect ToPixels(const QRect& units) const;
};

// The font of a template: its face (falling back to the system's sans-serif
// when not installed) at its point size.
QFont DialogFont(const DialogTemplate& dialog);

class CDialogWidget : public QWidget {
    Q_OBJECT
public:
    // Builds the controls of dialog into this widget, sized cx x cy units.
    explicit CDialogWidget(const DialogTemplate& dialog, QWidget* parent = nullptr);

    const DialogTemplate& Template() const { return m_template; }
    const DialogBaseUnits& BaseUnits() const { return m_units; }
    QWidget* Item(int id) const;
    template <typename T>
    T* ItemAs(int id) const {
        return qobject_cast<T*>(Item(id));
    }
    // Radio buttons of the group starting at firstId, in template order.
    QList<QWidget*> RadioGroup(int firstId) const;
    // Puts a widget in place of a control (keeps geometry, id and tab order).
    void ReplaceItem(int id, QWidget* replacement);
    QSize sizeHint() const override;

private:
    const DialogTemplate& m_template;
    DialogBaseUnits m_units;
    QSize m_size;
    std::map<int, QWidget*> m_items;
    std::map<int, QList<QWidget*>> m_radioGroups;
};

}  // namespace kestrelle::platform
