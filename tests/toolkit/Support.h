#pragma once
// Shared helpers of the toolkit tests: a probe form whose handlers record what
// ran, and hooks that look at a modal box or popup once it shows and close it.

#include "toolkit/Handler.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tk {
class Edit;
class ScrollBar;
}  // namespace tk

namespace probe {

using Log = std::vector<std::string>;

// Handlers in the window's form: each takes the sender. Entries read
// "<objectName>.<event>", change entries "<objectName>=<text or position>".
class Form : public QObject {
public:
    Log log;
    // Runs inside every handler after its entry is logged (e.g. to throw).
    std::function<void(QObject* sender)> during;

    void Enter(QObject* sender) { note(sender, ".enter"); }
    void Exit(QObject* sender) { note(sender, ".exit"); }
    void Click(QObject* sender) { note(sender, ".click"); }
    void Change(QObject* sender);

    void bind(tk::Edit* edit);  // changed, enter, exit
    void bind(tk::ScrollBar* bar);  // changed

private:
    void note(QObject* sender, const std::string& what);
};

// Shows the window and waits until it is the active one.
void ShowActive(QWidget& window);

// Calls look(widget) on the application's modal widget once it shows. look
// must close it. Fails the test when none shows.
void OnNextModal(std::function<void(QWidget*)> look);

// The same for the next popup (menu).
void OnNextPopup(std::function<void(QWidget*)> look);

// Clicks the OK button of the message box on show; its text goes to *text.
void CloseNextErrorBox(QString* text = nullptr);

}  // namespace probe
