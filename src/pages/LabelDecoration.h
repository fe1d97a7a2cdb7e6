// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLabelDecoration: the common part of the page helpers that take over the
// look of an existing label of a page (CColorLabel, CHyperLink).
//
// The helper watches its label and puts its look on it whenever the label is
// polished or shown, or its palette changes, so that a style, theme or font
// change of the dialog does not undo it. The helper's font is made from the dialog font the first time the
// look is applied and kept until ForgetFont().
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <QLabel>

namespace kestrelle {

class CLabelDecoration : public QObject {
    Q_OBJECT
public:
    ~CLabelDecoration() override;

    // Takes over the look of an existing label of a page.
    void Attach(QLabel* label);
    QLabel* Label() const { return m_label; }

protected:
    CLabelDecoration() = default;

    // Once a new label is attached, before its look is applied.
    virtual void OnAttach(QLabel& label) { (void)label; }
    // The label's font, made from the dialog font (the font of the label's parent).
    virtual QFont MakeFont(QFont dialogFont) const = 0;
    // Colours, cursor: the rest of the look, after the font.
    virtual void ApplyStyle(QLabel& label) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Puts the look on the label now (nothing without a label).
    void Apply();
    // The palette the label's text stands on: its parent's (the label's own
    // carries the colours the helper put on it).
    static QPalette StandingOn(const QLabel& label);
    // The next Apply() makes the font again.
    void ForgetFont() { m_fontBuilt = false; }

    QPointer<QLabel> m_label;
    QFont m_font;
    bool m_fontBuilt = false;
};

}  // namespace kestrelle
