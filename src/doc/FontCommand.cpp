// View > Font on the item list view, and giving every open profile window
// the display font.
#include "doc/ItemList.h"
#include "doc/KestrelleView.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Document.h"

using namespace kestrelle::platform;

namespace {
CKestrelleView::FontChosenHandler& FontChosenStorage() {
    static CKestrelleView::FontChosenHandler handler;
    return handler;
}
}  // namespace

void CKestrelleView::SetFontChosenHandler(FontChosenHandler handler) { FontChosenStorage() = std::move(handler); }

bool CKestrelleView::ApplyDisplayFontToAllViews() {
    CApplicationBase* app = CApplicationBase::Instance();
    if (!app || app->DocTemplates().empty()) return false;
    const QFont font = DisplayFont().value_or(QFont());
    for (const auto& docTemplate : app->DocTemplates())
        for (CDocumentBase* document : docTemplate->Documents())
            for (CViewBase* view : document->Views())
                if (auto* itemView = qobject_cast<CKestrelleView*>(view)) itemView->ApplyFont(font);
    return true;
}

void CKestrelleView::OnViewFont() {
    if (!CApplicationBase::Instance()) return;
    QFont font = DisplayFont().value_or(List()->font());
    if (!ChooseFont(font, window())) return;
    // The application keeps it in its settings and gives it to every view;
    // without one, the views of this run still change together.
    if (const FontChosenHandler& handler = FontChosenStorage()) {
        handler(font);
    } else {
        SetDisplayFont(font);
        ApplyDisplayFontToAllViews();
    }
}
