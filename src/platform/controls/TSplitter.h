#pragma once

#include "platform/forms/TGraphicControl.h"

namespace kvtr {

/// A bar between two aligned controls that a person drags to resize the control before it (the
/// one aligned to the same side, next to the bar). The control keeps at least MinSize pixels.
class KVTR_API TSplitter : public TGraphicControl {
    KVTR_PUBLISHED
public:
    explicit TSplitter(TComponent* owner);
    ~TSplitter() override;

    int MinSize() const { return m_minSize; }
    void SetMinSize(int size) { m_minSize = size < 1 ? 1 : size; }
    /// The control the bar resizes, null when none is next to it.
    TControl* FindControl() const;
    /// Moves the bar by delta pixels (as a drag does) and runs OnMoved.
    void MoveBy(int delta);

    const TNotifyEvent& OnMoved() const { return m_onMoved; }
    void SetOnMoved(TNotifyEvent handler) { m_onMoved = std::move(handler); }

protected:
    QWidget* CreateWidget() override;
    void Paint() override;

private:
    int m_minSize = 30;
    TNotifyEvent m_onMoved;
};

} // namespace kvtr
