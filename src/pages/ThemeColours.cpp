// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ThemeColours.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrelle::pages {

namespace {
double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

constexpr int kWarningHue = 0;  // red
constexpr int kWarningSaturation = 220;

// Calls its function whenever its widget's palette may have changed; a
// child of the widget, it goes with it.
class CPaletteFollower : public QObject {
public:
    CPaletteFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), m_widget(widget), m_apply(std::move(apply)) {
        widget->installEventFilter(this);
        m_apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type first: a widget being destroyed still sends events.
        const QEvent::Type type = event->type();
        if ((type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::Polish) &&
            watched == m_widget)
            m_apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    std::function<void()> m_apply;
};

const char* const kToneProperty = "kestrelleTextTone";

void ApplyTone(QLabel& label) {
    const auto tone = static_cast<TextTone>(label.property(kToneProperty).toInt());
    // The label's own palette carries the colour put on it: the background
    // it stands on is its parent's.
    const QWidget* parent = label.parentWidget();
    const QColor colour = ToneColour(parent ? parent->palette() : QApplication::palette(&label), tone);
    QPalette palette = label.palette();
    if (palette.color(QPalette::WindowText) == colour && palette.color(QPalette::Text) == colour) return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label.setPalette(palette);
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& background, int hue, int saturation, double minimumContrast) {
    // Away from the background: darker on a light one, lighter on a dark one.
    const bool lightBackground = Luminance(background) > 0.18;
    QColor best;
    double bestContrast = 0;
    for (int step = 0; step <= 255; step += 5) {
        const int lightness = lightBackground ? std::max(0, 128 - step) : std::min(255, 128 + step);
        const QColor candidate = QColor::fromHsl(hue, saturation, lightness);
        const double contrast = ContrastRatio(candidate, background);
        if (contrast >= minimumContrast) return candidate;
        if (contrast > bestContrast) {
            bestContrast = contrast;
            best = candidate;
        }
    }
    return best;
}

QColor ToneColour(const QPalette& palette, TextTone tone) {
    const QColor background = palette.color(QPalette::Window);
    switch (tone) {
    case TextTone::Plain: return palette.color(QPalette::WindowText);
    case TextTone::Accent: {
        // The highlight colour, unless a theme made it too faint to read on
        // the window (it is meant as a background): then its hue, readable.
        const QColor accent = palette.color(QPalette::Highlight);
        if (ContrastRatio(accent, background) >= 3.0) return accent;
        return ReadableOn(background, std::max(accent.hslHue(), 0), accent.hslSaturation(), kReadableContrast);
    }
    case TextTone::Warning: return ReadableOn(background, kWarningHue, kWarningSaturation, kReadableContrast);
    }
    return palette.color(QPalette::WindowText);
}

void FollowPalette(QWidget* widget, std::function<void()> apply) { new CPaletteFollower(widget, std::move(apply)); }

void ShowInTone(QLabel* label, TextTone tone) {
    const bool followed = label->property(kToneProperty).isValid();
    label->setProperty(kToneProperty, static_cast<int>(tone));
    if (followed)
        ApplyTone(*label);
    else
        FollowPalette(label, [label] { ApplyTone(*label); });
}

}  // namespace kestrelle::pages
