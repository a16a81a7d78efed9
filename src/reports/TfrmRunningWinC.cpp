/*
 * Shows a borderless aqua box centred on its owner form, with a red note and an indicator label
 * driven by a timer that the form owns. SetActive draws the first frame at once, then starts the
 * 120 ms timer, and stops the timer when deactivated. Each tick calls NextFrame, which lights one
 * of FrameCount positions and moves on to the next.
 */
#include "reports/TfrmRunningWinC.h"

#include "platform/controls/TLabel.h"
#include "platform/graphics/Graphics.h"

#include <QTimer>

namespace kvtr {

namespace {

constexpr const char* OpeningText = "报表开启中，请稍候...";

} // namespace

const PropertyTable& TfrmRunningWinC::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmRunningWinC", TVXForm::Published(), {});
    return table;
}

TfrmRunningWinC::TfrmRunningWinC(TComponent* owner)
    : TVXForm(owner)
    , m_timer(std::make_unique<QTimer>())
{
    SetName("frmRunningWinC");
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(158);
    SetClientHeight(51);
    SetColor(clAqua);
    SetCaption(OpeningText);
    Label1 = Make<TLabel>(this, this, "Label1", 8, 8, 142, 15);
    Label1->SetCaption(OpeningText);
    Label1->Font()->SetName("宋体");
    Label1->Font()->SetHeight(-13);
    Label1->Font()->SetColor(clRed);
    Animate1 = Make<TLabel>(this, this, "Animate1", 8, 28, 142, 15);
    Animate1->SetCaption("");
    m_timer->setInterval(120);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { NextFrame(); });
    ConvertForm();
}

TfrmRunningWinC::~TfrmRunningWinC() = default;

// A call with the current state does nothing, so activating twice does not restart the frames from
// 0.
void TfrmRunningWinC::SetActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        m_frame = 0;
        NextFrame();
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

// Example with FrameCount 8 and m_frame 2: the caption becomes "..o....." and m_frame becomes 3.
// After frame 7 it wraps back to 0.
void TfrmRunningWinC::NextFrame()
{
    AnsiString frames;
    for (int i = 0; i < FrameCount; ++i)
        frames += i == m_frame ? "o" : ".";
    Animate1->SetCaption(frames);
    m_frame = (m_frame + 1) % FrameCount;
}

} // namespace kvtr
