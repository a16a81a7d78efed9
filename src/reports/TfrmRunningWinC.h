#pragma once
// The small window shown while a report is being opened: a coloured box with a note and a
// moving indicator, centred on the form that opens the report.

#include "framework/TVXForm.h"

#include <memory>

class QTimer;

namespace kvtr {

class TLabel;

class TfrmRunningWinC : public TVXForm {
    KVTR_PUBLISHED
public:
    explicit TfrmRunningWinC(TComponent* owner);
    ~TfrmRunningWinC() override;

    TLabel* Label1 = nullptr;
    /// The indicator: one of its frames is lit at a time while it is active.
    TLabel* Animate1 = nullptr;

    /// Starts or stops the indicator.
    void SetActive(bool active);
    bool Active() const { return m_active; }
    int Frame() const { return m_frame; }
    static constexpr int FrameCount = 8;

private:
    void NextFrame();

    std::unique_ptr<QTimer> m_timer;
    bool m_active = false;
    int m_frame = 0;
};

} // namespace kvtr
