// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CHyperLink: a static text that looks like a link (the palette's link
// colour, underlined, hand cursor) and opens its target when clicked, or
// when it has the focus (Tab reaches it) and Enter or Space is pressed. An
// empty target opens the label's own visible text. Opening goes through the
// platform's open-path-or-URL function, so tests see what would be opened.
#include <QFont>
#include <QString>

#include "pages/LabelDecoration.h"

class CHyperLink : public kestrelle::CLabelDecoration {
    Q_OBJECT
public:
    CHyperLink();

    // What a click opens: the target, or the label's text when it is empty.
    QString EffectiveTarget() const;
    // Acts as a click on the label.
    void Click();

    QString m_strTarget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnAttach(QLabel& label) override;
    QFont MakeFont(QFont dialogFont) const override;
    void ApplyStyle(QLabel& label) override;
};
