#include "platform/WindowLoss.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Without creating a native window where there is none.
bool HoldsWindow(const QWidget* widget, WId window)
{
    const QWindow* handle = widget->windowHandle();
    return handle != nullptr && handle->handle() != nullptr && handle->winId() == window;
}

// A modal dialog over the lost window needs no closing of its own: the last
// window closing quits every event loop, the dialog's too.
void CloseLost(const QPointer<QWidget>& lost)
{
    if (lost != nullptr) {
        lost->close();
    }
}

class Filter : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override
    {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) {
            return false;
        }
        // Qt drops a native window it destroys itself (also when it replaces
        // one, as it does for a tooltip) before the notification comes back,
        // so a window that still holds the id was destroyed by someone else.
        // The widget's own id can lag behind a replaced window: ask its QWindow.
        const xcb_window_t window = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (HoldsWindow(widget, window)) {
                // Not from inside Qt's event dispatch: closing may run handlers.
                QMetaObject::invokeMethod(
                    qApp, [lost = QPointer<QWidget>(widget)] { CloseLost(lost); }, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

}  // namespace

void CloseWindowsDestroyedByOthers(QCoreApplication& app) { app.installNativeEventFilter(new Filter(&app)); }

}  // namespace platform
