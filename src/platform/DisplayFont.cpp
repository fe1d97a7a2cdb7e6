// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayFont.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "store/TextCodec.h"

using namespace kestrelle;  // the settings record and its constants

namespace kestrelle::platform {

namespace {
// Converts fonts between the stored record and QFont. The dpi links the record's pixel heights to
// Qt's point sizes, so a size survives the round trip only when both directions use the same dpi.
constexpr int kFallbackDpi = 96;
}

int ScreenDpiY() {
    // qobject_cast needs a GUI application object; a plain core application
    // (the command-line tool, some tests) has no screens.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return kFallbackDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return kFallbackDpi;
    const int dpi = qRound(screen->logicalDotsPerInchY());
    return dpi > 0 ? dpi : kFallbackDpi;
}

QFont FontFromLogFont(const LogFontRecord& lf, int dpiY) {
    QFont font;
    const std::string face = kestrelle::StoredTextToUtf8(lf.FaceName());
    if (!face.empty()) font.setFamily(QString::fromStdString(face));
    // At 96 dpi a height of -16 or 16 becomes 16 * 72 / 96 = 12 points. The dpi test keeps the
    // division from zero, and the clamp keeps the size positive, as setPointSizeF requires.
    if (lf.lfHeight != 0 && dpiY > 0) {
        // Widen before negating: INT32_MIN has no positive counterpart.
        const double pixels = std::abs(static_cast<double>(lf.lfHeight));
        font.setPointSizeF(std::clamp(pixels * 72.0 / dpiY, 1.0, 1000.0));
    }
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    else
        font.setWeight(QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LogFontRecord LogFontFromFont(const QFont& font, int dpiY) {
    LogFontRecord lf;
    // A QFont holds its size in pixels or in points, and the unused one reads -1. Pixels need no
    // dpi; 12 points at 96 dpi give 12 * 96 / 72 = 16, stored as -16.
    if (font.pixelSize() > 0) {
        lf.lfHeight = -font.pixelSize();
    } else if (font.pointSizeF() > 0) {
        lf.lfHeight = -static_cast<std::int32_t>(std::lround(font.pointSizeF() * dpiY / 72.0));
    }
    lf.lfWeight = static_cast<std::int32_t>(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = kDefaultCharSet;
    lf.SetFaceName(font.family().toStdString());
    return lf;
}

}  // namespace kestrelle::platform
