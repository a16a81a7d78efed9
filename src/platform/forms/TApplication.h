#pragma once

#include "platform/classes/Events.h"
#include "platform/graphics/Graphics.h"
#include "platform/classes/TComponent.h"
#include "platform/graphics/TIcon.h"

#include <exception>

class QEvent;
class QObject;

namespace kvtr {

class TForm;

using TExceptionEvent = TEvent<TObject*, const std::exception&>;

/// The application object (the global Application). The QApplication itself is created by the
/// program; this object works once one exists.
class KVTR_API TApplication : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    const AnsiString& Title() const { return m_title; }
    void SetTitle(const AnsiString& title) { m_title = title; }
    /// The program's file path.
    AnsiString ExeName() const;
    TIcon* Icon() { return &m_icon; }
    TForm* MainForm() const { return m_mainForm; }
    void SetMainForm(TForm* form);

    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool showHint);
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int ms) { m_hintPause = ms; }
    /// How long a hint stays up, in milliseconds.
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int ms);
    TColor HintColor() const { return m_hintColor; }
    void SetHintColor(TColor color) { m_hintColor = color; }

    /// Runs pending Qt events and then every queued window message whose control still exists.
    void ProcessMessages();
    /// Runs pending Qt events other than a person's input (calls other threads queue here,
    /// timers, painting), so work handed to this thread gets done while it waits for something.
    void ProcessNonInputEvents();
    /// Runs the Qt event loop until Terminate (or the main form closes).
    void Run();
    void Terminate();
    bool Terminated() const { return m_terminated; }

    /// Deals with the exception being handled (call inside a catch block): OnException when set,
    /// else ShowException. An abort (EAbort) is silent.
    void HandleException(TObject* sender);
    /// The error message dialog for an exception.
    void ShowException(const std::exception& error);
    const TExceptionEvent& OnException() const { return m_onException; }
    void SetOnException(TExceptionEvent handler) { m_onException = std::move(handler); }

    /// The filter that turns Qt input (keys, clicks, focus, close) into the layer's paths;
    /// installed on first use when a QApplication exists.
    void EnsureEventFilter();
    /// Delivers a Qt event to receiver without the layer's own key handling (used when the layer
    /// has already run its key path for a simulated key).
    void SendUnfiltered(QObject* receiver, QEvent* event);

private:
    void RefreshHints();

    AnsiString m_title;
    TIcon m_icon;
    TForm* m_mainForm = nullptr;
    bool m_showHint = true;
    bool m_terminated = false;
    int m_hintPause = 500;
    int m_hintHidePause = 2500;
    TColor m_hintColor = clInfoBk;
    TExceptionEvent m_onException;
    class QtEventFilter* m_filter = nullptr;
};

/// Access to the one application object, made on first use.
struct KVTR_API ApplicationAccess {
    TApplication* operator->() const;
    operator TApplication*() const;
};
inline constexpr ApplicationAccess Application{};

} // namespace kvtr
