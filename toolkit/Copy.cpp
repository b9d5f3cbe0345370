#include "toolkit/Copy.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace tk {
namespace {

struct Rules {
    QString mark;
    bool awaitKeyboard = false;
};

Rules& Current()
{
    static Rules rules;
    return rules;
}

// The copy waiting for the keyboard, and what ends the wait.
struct Waiting {
    std::unique_ptr<QMimeData> offer;
    QMetaObject::Connection focus;
    QPointer<QTimer> deadline;
};

Waiting& Pending()
{
    static Waiting waiting;
    return waiting;
}

void Offer(QMimeData* offer) { QGuiApplication::clipboard()->setMimeData(offer, QClipboard::Clipboard); }

void OfferWaiting()
{
    Waiting& waiting = Pending();
    QObject::disconnect(waiting.focus);
    if (waiting.deadline != nullptr)
        waiting.deadline->stop();
    if (waiting.offer != nullptr)
        Offer(waiting.offer.release());
}

void AwaitKeyboard(QMimeData* offer)
{
    Waiting& waiting = Pending();
    waiting.offer.reset(offer);
    if (waiting.deadline == nullptr) {
        waiting.deadline = new QTimer(qApp);
        waiting.deadline->setSingleShot(true);
        QObject::connect(waiting.deadline, &QTimer::timeout, qApp, &OfferWaiting);
    }
    if (!waiting.focus) {
        waiting.focus = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
            if (window != nullptr)
                OfferWaiting();
        });
    }
    waiting.deadline->start(kKeyboardWaitMs);
}

// The line edit a key event for watched goes to: a spin box hands its keys to
// its own line edit by a direct call, past every event filter.
QLineEdit* EditOf(QObject* watched)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// QLineEdit's standard menu connects its Copy and Cut entries by name; an
// entry that lets go of that connection is the one, in every language.
void Reroute(QMenu* menu, QLineEdit* edit)
{
    const QPointer<QLineEdit> target(edit);
    for (QAction* entry : menu->actions()) {
        if (QObject::disconnect(entry, SIGNAL(triggered()), edit, SLOT(copy()))) {
            QObject::connect(entry, &QAction::triggered, menu, [target] {
                if (target != nullptr)
                    CopySelection(target);
            });
        } else if (QObject::disconnect(entry, SIGNAL(triggered()), edit, SLOT(cut()))) {
            QObject::connect(entry, &QAction::triggered, menu, [target] {
                if (target != nullptr)
                    CutSelection(target);
            });
        }
    }
}

class Route : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool copy = key->matches(QKeySequence::Copy);
            if (!copy && !key->matches(QKeySequence::Cut))
                return false;
            QLineEdit* edit = EditOf(watched);
            if (edit == nullptr)
                return false;
            if (copy)
                CopySelection(edit);
            else
                CutSelection(edit);
            return true;
        }
        // A line edit's menu is its child, and is complete when it shows.
        if (event->type() == QEvent::Show) {
            auto* menu = qobject_cast<QMenu*>(watched);
            auto* edit = menu != nullptr ? qobject_cast<QLineEdit*>(menu->parent()) : nullptr;
            if (edit != nullptr)
                Reroute(menu, edit);
        }
        return false;
    }
};

}  // namespace

void CopyText(const QString& text)
{
    auto* offer = new QMimeData;
    offer->setText(text);
    if (!Current().mark.isEmpty())
        offer->setData(Current().mark, QByteArray());
    if (Current().awaitKeyboard && QGuiApplication::focusWindow() == nullptr) {
        AwaitKeyboard(offer);
        return;
    }
    // A copy waiting for the keyboard is older than this one.
    Pending().offer.reset();
    OfferWaiting();
    Offer(offer);
}

void CopySelection(QLineEdit* edit)
{
    if (edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal)
        CopyText(edit->selectedText());
}

void CutSelection(QLineEdit* edit)
{
    if (edit->isReadOnly() || !edit->hasSelectedText())
        return;
    CopySelection(edit);
    edit->del();
}

void InstallCopyRoute(QApplication& app) { app.installEventFilter(new Route(&app)); }

void MarkCopies(const QString& type) { Current().mark = type; }

void AwaitKeyboardForCopies(bool on)
{
    Current().awaitKeyboard = on;
    if (!on)
        OfferWaiting();
}

}  // namespace tk
