/*
 * Forwards the parent to the base frame and adds nothing else.
 */
#include "app/ChildFrame.h"

CChildFrame::CChildFrame(QWidget* parent) : CChildFrameBase(parent) {}

CChildFrame::~CChildFrame() = default;
