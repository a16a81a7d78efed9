#pragma once

#include "platform/graphics/TCanvas.h"
#include "platform/forms/TWinControl.h"

namespace kvtr {

/// An owner-drawn window control: its widget's paint event calls Paint with Canvas bound.
class KVTR_API TCustomControl : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;

    TCanvas* Canvas() { return &m_canvas; }

protected:
    virtual void Paint() { }
    QWidget* CreateWidget() override;
    void FontChanged() override;

private:
    TCanvas m_canvas;
};

} // namespace kvtr
