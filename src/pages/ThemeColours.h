// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours of the program's own texts and marks, all taken from the palette
// the widget is painted with, so that a dark desktop theme stays readable.
// Where a colour carries a meaning the palette has no role for (a warning, a
// rating), its hue is fixed and its lightness is chosen against the
// background it stands on.
#include <QColor>
#include <QPalette>
#include <functional>

class QLabel;
class QWidget;

namespace kestrelle::pages {

enum class TextTone {
    Plain,    // the window's text colour
    Accent,   // stands out (a name the page is about): the highlight colour
    Warning,  // a note the user must not miss: red
};

// WCAG contrast ratio of two colours, 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A colour of the given hue and saturation, as light or as dark as it takes
// to reach minimumContrast against background (or the nearest it gets).
QColor ReadableOn(const QColor& background, int hue, int saturation, double minimumContrast);

// The colour of a text of that tone on the palette's window background.
QColor ToneColour(const QPalette& palette, TextTone tone);

// Calls apply now and again whenever the widget's palette may have changed
// (a theme switched while it is shown), for as long as the widget lives.
void FollowPalette(QWidget* widget, std::function<void()> apply);

// Shows the label's text in the tone's colour on the palette it stands on
// (its parent's), now and whenever that palette changes; a second call
// changes the tone.
void ShowInTone(QLabel* label, TextTone tone);

// What text contrast pages aim at (WCAG AA for normal text).
inline constexpr double kReadableContrast = 4.5;

}  // namespace kestrelle::pages
