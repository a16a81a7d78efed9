#pragma once

#include "platform/forms/TControl.h"

#include <cstdint>
#include <vector>

namespace kvtr {

class TForm;

/// A control that can hold children, take the focus and receive keys.
class KVTR_API TWinControl : public TControl {
    KVTR_PUBLISHED
public:
    explicit TWinControl(TComponent* owner);
    /// Frees every child control first (as the original toolkit does), then itself.
    ~TWinControl() override;

    /// Children in z-order (first is at the back).
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const { return m_controls.at(static_cast<std::size_t>(index)); }
    const std::vector<TControl*>& ControlList() const { return m_controls; }
    /// True when control is this one or lies inside it.
    bool ContainsControl(const TControl* control) const;
    /// The control inside this one whose address is the number a message carries, else nullptr.
    /// Only addresses are compared: the number is never used as a pointer until it matched a control.
    TControl* ControlAtAddress(std::intptr_t address) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    /// The window controls of this container in tab order, descending into containers.
    std::vector<TWinControl*> TabOrderList() const;
    /// The next (or previous) control after current in tab order, wrapping; checkTabStop skips
    /// controls without TabStop, checkParent keeps to the direct children. Null when none.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    /// Visible and enabled up to the form.
    virtual bool CanFocus() const;
    /// Moves the form's focus here (OnExit of the old control, OnEnter of this one).
    virtual void SetFocus();
    bool Focused() const;

    /// Positions the Align'ed children inside the client area: top, bottom, left, right, then client.
    virtual void AlignControls(TRect& rect);
    /// Aligns the Align'ed children, then moves the anchored ones for the client area's size.
    void Realign();
    void DisableAlign() { ++m_alignDisabled; }
    void EnableAlign();

    void CreateHandle() override;
    void Loaded() override;

    // Focus and key steps, run by the form; overrides call the inherited operation.
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(Word& key, TShiftState shift);

    const TNotifyEvent& OnEnter() const { return m_onEnter; }
    void SetOnEnter(TNotifyEvent handler) { m_onEnter = std::move(handler); }
    const TNotifyEvent& OnExit() const { return m_onExit; }
    void SetOnExit(TNotifyEvent handler) { m_onExit = std::move(handler); }
    const TKeyEvent& OnKeyDown() const { return m_onKeyDown; }
    void SetOnKeyDown(TKeyEvent handler) { m_onKeyDown = std::move(handler); }
    const TKeyPressEvent& OnKeyPress() const { return m_onKeyPress; }
    void SetOnKeyPress(TKeyPressEvent handler) { m_onKeyPress = std::move(handler); }
    const TKeyEvent& OnKeyUp() const { return m_onKeyUp; }
    void SetOnKeyUp(TKeyEvent handler) { m_onKeyUp = std::move(handler); }

protected:
    void FontChanged() override;
    void ColorChanged() override;
    void BoundsChanged() override;
    void InitWidget() override;
    void ShowHintChanged() override;
    void DefaultHandler(TMessage& message) override;

private:
    friend class TControl;
    void AddTabControl(TWinControl* control);
    void CollectTabOrder(std::vector<TWinControl*>& list) const;
    void AnchorControls();

    std::vector<TControl*> m_controls;
    std::vector<TWinControl*> m_tabList;
    bool m_tabStop = false;
    int m_alignDisabled = 0;
    bool m_aligning = false;
    TNotifyEvent m_onEnter;
    TNotifyEvent m_onExit;
    TKeyEvent m_onKeyDown;
    TKeyPressEvent m_onKeyPress;
    TKeyEvent m_onKeyUp;
};

} // namespace kvtr
