#pragma once
// CChildFrame: the frame of one profile window, the platform's MDI child
// frame with its default behaviour (a new one takes its place in the cascade
// at three quarters of the area, see CascadeGeometry).
#include "platform/Frames.h"

class CChildFrame : public kestrelle::platform::CChildFrameBase {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;
};
