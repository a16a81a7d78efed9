#pragma once

#include "platform/graphics/TCanvas.h"
#include "platform/forms/TControl.h"

namespace kvtr {

/// An owner-drawn control that never takes the focus (labels, speed buttons, images).
class KVTR_API TGraphicControl : public TControl {
    KVTR_PUBLISHED
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    TCanvas* Canvas() { return &m_canvas; }

protected:
    virtual void Paint() { }
    QWidget* CreateWidget() override;
    void FontChanged() override;

private:
    TCanvas m_canvas;
};

} // namespace kvtr
