#pragma once
// CChildFrame: the frame of one profile window, the platform's MDI child
// frame with its default behaviour.
#include "platform/Frames.h"

class CChildFrame : public kestrelle::platform::CChildFrameBase {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_sized = false;
};
