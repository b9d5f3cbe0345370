/*
 * Implements the recording form and the hooks for modal widgets and popups. Every handler ends in
 * note(), which appends to the log and then runs the test's own callback. The hooks return at once
 * and look from the event loop, so they are set up before the action that opens the widget.
 */
#include "Support.h"

#include "toolkit/Edit.h"
#include "toolkit/ScrollBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace probe {

void Form::Change(QObject* sender)
{
    std::string value;
    if (auto* edit = qobject_cast<tk::Edit*>(sender)) {
        value = edit->text().toStdString();
    } else if (auto* bar = qobject_cast<tk::ScrollBar*>(sender)) {
        value = std::to_string(bar->position());
    }
    note(sender, "=" + value);
}

void Form::note(QObject* sender, const std::string& what)
{
    log.push_back(sender->objectName().toStdString() + what);
    if (during) {
        during(sender);
    }
}

void Form::bind(tk::Edit* edit)
{
    tk::Bind(edit, &tk::Edit::changed, this, &Form::Change, "Change");
    tk::Bind(edit, &tk::Edit::enter, this, &Form::Enter, "Enter");
    tk::Bind(edit, &tk::Edit::exit, this, &Form::Exit, "Exit");
}

void Form::bind(tk::ScrollBar* bar) { tk::Bind(bar, &tk::ScrollBar::changed, this, &Form::Change, "Change"); }

void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    // A failed ASSERT returns from this function only; the calling test is marked as failed but
    // goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

namespace {

// Looks again on each turn of the event loop, not after a time.
void Poll(std::function<QWidget*()> find, std::function<void(QWidget*)> look, int turns)
{
    // The lambda is mutable so that both functions can be moved on into the next try.
    QTimer::singleShot(0, [find = std::move(find), look = std::move(look), turns]() mutable {
        if (QWidget* widget = find()) {
            look(widget);
        } else if (turns > 0) {
            Poll(std::move(find), std::move(look), turns - 1);
        } else {
            ADD_FAILURE() << "nothing showed";
        }
    });
}

// Counts the retries after the first look, so 1000 allows 1001 looks before the failure is
// reported.
constexpr int kTurns = 1000;

}  // namespace

void OnNextModal(std::function<void(QWidget*)> look)
{
    Poll([] { return QApplication::activeModalWidget(); }, std::move(look), kTurns);
}

void OnNextPopup(std::function<void(QWidget*)> look)
{
    Poll([] { return QApplication::activePopupWidget(); }, std::move(look), kTurns);
}

void CloseNextErrorBox(QString* text)
{
    // The pointer is kept until the box shows, so the string it points to must live at least that
    // long.
    OnNextModal([text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr) {
            ADD_FAILURE() << "the modal widget is no message box";
            widget->close();
            return;
        }
        if (text != nullptr) {
            *text = box->text();
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

}  // namespace probe
