/*
 * Delivers window messages by handle. SendMessage calls the control's Perform at once. PostMessage
 * appends to one process-wide queue and schedules a queued drain on the Qt application object.
 * DispatchPostedMessages empties the queue and looks each handle up again at delivery time.
 * DrainScheduled keeps at most one drain pending, however many messages are posted.
 */
#include "platform/forms/Messages.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <deque>

namespace kvtr {

namespace {

struct Posted {
    HWND Handle;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
};

struct Queue {
    std::deque<Posted> Items;
    bool DrainScheduled = false;
};

Queue& PostQueue()
{
    static Queue queue;
    return queue;
}

// A message posted from a handler that reposts itself must not keep one drain going forever.
constexpr int MaxMessagesPerDrain = 100000;

} // namespace

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TControl* control = ControlRegistry::FindControl(handle);
    return control ? control->Perform(msg, wParam, lParam) : 0;
}

bool UpdateWindow(HWND handle)
{
    if (TControl* control = ControlRegistry::FindControl(handle)) {
        control->Update();
        return true;
    }
    if (QWidget* window = ControlRegistry::FindWindow(handle)) {
        window->repaint();
        return true;
    }
    return false;
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!ControlRegistry::FindControl(handle))
        return false;
    Queue& queue = PostQueue();
    queue.Items.push_back({handle, msg, wParam, lParam});
    // Without an application object nothing is scheduled, and the message waits for a direct
    // DispatchPostedMessages call.
    if (!queue.DrainScheduled && QCoreApplication::instance()) {
        queue.DrainScheduled = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            // The flag is cleared before draining, so a message posted by a handler during this
            // drain schedules a new one.
            PostQueue().DrainScheduled = false;
            DispatchPostedMessages();
        }, Qt::QueuedConnection);
    }
    return true;
}

int DispatchPostedMessages()
{
    Queue& queue = PostQueue();
    int delivered = 0;
    // Messages queued during the loop are delivered in it too. Only delivered messages count
    // toward the limit, so messages dropped for dead handles do not use it up.
    while (!queue.Items.empty() && delivered < MaxMessagesPerDrain) {
        const Posted m = queue.Items.front();
        queue.Items.pop_front();
        // The control may have gone since the message was posted; then the message is dropped.
        if (TControl* control = ControlRegistry::FindControl(m.Handle)) {
            ++delivered;
            try {
                control->Perform(m.Msg, m.WParam, m.LParam);
            } catch (...) {
                // A handler's exception goes to the application, and the drain goes on with the
                // next message.
                Application->HandleException(control);
            }
        }
    }
    return delivered;
}

int PendingMessageCount()
{
    return static_cast<int>(PostQueue().Items.size());
}

} // namespace kvtr
