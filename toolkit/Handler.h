#pragma once
// Every event handler of the window runs through RunHandler: an exception that
// escapes a handler is shown in the error box and the program goes on with the
// next event. Handlers nest (an assignment runs another control's handler at
// once); each level is isolated, so a nested handler's error is shown and the
// assigning handler then continues. No exception ever reaches Qt's event loop.

#include <QObject>
#include <QString>
#include <utility>

namespace tk {

// The error box's text: the message, with "." appended when its last character
// sorts after "." ("'abc' は数値ではありません" -> "'abc' は数値ではありません.";
// "x." and "x!" stay as they are; "" stays "").
QString ErrorBoxText(const QString& message);

// Shows the modal error box: stop icon, one OK button, ErrorBoxText(message).
// The title is the application's display name.
void ShowError(const QString& message);

// Called on entry (entering = true) and exit of every handler run through
// RunHandler, with the nesting depth counted from 1. For tests and
// diagnostics; nullptr (the default) turns it off.
using HandlerObserver = void (*)(const char* name, int depth, bool entering);
void SetHandlerObserver(HandlerObserver observer);

namespace detail {
void Enter(const char* name);
void Leave(const char* name);
void Report(const char* name) noexcept;  // reports the exception in flight
}  // namespace detail

template <class F> void RunHandler(const char* name, F&& handler) noexcept
{
    detail::Enter(name);
    try {
        std::forward<F>(handler)();
    } catch (...) {
        detail::Report(name);
    }
    detail::Leave(name);
}

// Binds a control's notification to a handler of the form, run through
// RunHandler with the sending control as its only argument.
template <class Sender, class Signal, class Form>
void Bind(Sender* sender, Signal signal, Form* form, void (Form::*handler)(QObject*), const char* name)
{
    QObject::connect(sender, signal, form,
                     [sender, form, handler, name] { RunHandler(name, [&] { (form->*handler)(sender); }); });
}

}  // namespace tk
