// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CColorLabel: a static text drawn in its own font and colour.
//
// A page attaches the label to one of its dialog's text controls (by id, when
// the page is built). The label's font is derived from the control's own font
// (the dialog font): only the face (when given), the size, the weight and the
// italic flag change. The font is built when the control is first shown and
// kept until ResetFont(); the tone may be changed by the owner until then.
// The colour comes from the tone and the palette the label stands on, and
// follows it when the palette changes (a theme switched while shown).
#include <QFont>
#include <QString>

#include "pages/LabelDecoration.h"
#include "pages/ThemeColours.h"

class CColorLabel : public kestrelle::CLabelDecoration {
    Q_OBJECT
public:
    // faceName: empty keeps the dialog's face; size in tenths of a point;
    // weight as 400 normal / 700 bold; tone: which palette colour the text takes.
    CColorLabel(const char* faceName, int sizeTenths, int weight, bool italic, kestrelle::pages::TextTone tone);

    // Forgets the built font; the next show (or an attached, visible label at
    // once) builds it again from the current members.
    bool ResetFont();

    bool HasFont() const { return m_fontBuilt; }
    QFont LabelFont() const { return m_font; }

    kestrelle::pages::TextTone m_tone;

protected:
    QFont MakeFont(QFont dialogFont) const override;
    void ApplyStyle(QLabel& label) override;

private:
    QString m_szFaceName;  // at most 31 characters
    int m_nSize;
    int m_nWeight;
    bool m_bItalic;
};
