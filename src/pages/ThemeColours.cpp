// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ThemeColours.h"

#include <algorithm>
#include <cmath>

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

}  // namespace kestrelle::pages
