#include "app/ChildFrame.h"

#include <QMdiArea>
#include <algorithm>

CChildFrame::CChildFrame(QWidget* parent) : CChildFrameBase(parent) {}

CChildFrame::~CChildFrame() = default;

void CChildFrame::showEvent(QShowEvent* event) {
    // A new profile window takes a good part of the area, as a list of
    // items wants room; later sizes are the user's.
    if (!m_sized && !isMaximized()) {
        m_sized = true;
        if (QMdiArea* area = mdiArea()) {
            const QSize room = area->viewport()->size();
            resize(std::max(480, room.width() * 3 / 4), std::max(300, room.height() * 3 / 4));
        }
    }
    CChildFrameBase::showEvent(event);
}
