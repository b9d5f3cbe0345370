#include "toolkit/EventRules.h"

#include "toolkit/Style.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

namespace tk {
namespace {

class Filter : public QObject {
public:
    Filter(QObject* parent, bool nativelyOnWayland) : QObject(parent), nativelyOnWayland_(nativelyOnWayland) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                // Qt shows tips on disabled widgets too.
                if (!widget->isEnabled()) {
                    return true;
                }
                if (widget->toolTipDuration() < 0) {
                    widget->setToolTipDuration(kTooltipDurationMs);
                }
                if (nativelyOnWayland_) {
                    renewMovedTip(*widget);
                }
            }
            break;
        case QEvent::WindowBlocked:
            releaseHeld(watched);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt takes a showing tip on to the next hinted control by moving its
    // window, and a Wayland popup stays where it was first shown: the next
    // control's hint would show by the last one. Closing it has Qt open a
    // new one in place.
    bool nativelyOnWayland_;

    static void renewMovedTip(const QWidget& widget)
    {
        if (!QToolTip::isVisible() || QToolTip::text() == widget.toolTip()) {
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowType() == Qt::ToolTip && window->isVisible()) {
                window->close();
            }
        }
    }

    // A blocked window gets no mouse release, so a button or slider held when a
    // modal box opens would go on auto-repeating behind it.
    static void releaseHeld(QObject* watched)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            if (button->isDown()) {
                button->setDown(false);
            }
        } else if (auto* bar = qobject_cast<QAbstractSlider*>(watched)) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &release);
        }
    }
};

}  // namespace

QObject* NewEventRules(QObject* parent, bool nativelyOnWayland) { return new Filter(parent, nativelyOnWayland); }

}  // namespace tk
