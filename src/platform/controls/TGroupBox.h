#pragma once

#include "platform/forms/TWinControl.h"

class QGroupBox;

namespace kvtr {

/// The group box: a frame with its caption at the top. Children keep the positions they are
/// given (from the box's top-left corner); aligned children fill the area under the caption.
class KVTR_API TGroupBox : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

    void AlignControls(TRect& rect) override;

protected:
    QWidget* CreateWidget() override;
    void TextChanged() override;
};

} // namespace kvtr
