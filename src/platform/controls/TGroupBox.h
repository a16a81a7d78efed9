#pragma once

#include "platform/forms/TWinControl.h"

class QGroupBox;

namespace kvtr {

/// The group box: a frame whose top line runs through the middle of its caption, drawn at the
/// top left on the face colour. Children keep the positions they are given (from the box's
/// top-left corner); aligned children fill the area under the caption.
class KVTR_API TGroupBox : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

    void AlignControls(TRect& rect) override;

    /// Left of the caption text.
    static constexpr int CaptionLeft = 8;
    /// Where the frame's top line runs for a caption of textHeight: through the caption's middle.
    static constexpr int FrameTop(int textHeight) { return textHeight / 2 - 1; }
    /// Height of the caption's line in the box's font.
    int CaptionHeight() const;
    /// The area inside the frame and below the caption, where the box's content belongs.
    TRect DisplayRect() const;

protected:
    QWidget* CreateWidget() override;
    void TextChanged() override;
};

} // namespace kvtr
