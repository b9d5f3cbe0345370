/*
 * Turns test steps into Qt events on real widgets and reads back what they caused. Key input goes
 * through Focus(), so a step that types relies on an earlier click or tab having moved the focus;
 * mouse input goes to the widget or window it names. Steps that open a modal dialog queue their
 * answer first, because the opening click does not return until the dialog closes. The probes work
 * the other way round: they hook into the toolkit or the application when constructed, collect
 * while the test acts, and unhook when destroyed.
 */
#include "User.h"

#include "toolkit/Edit.h"
#include "toolkit/Handler.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/UpDown.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

using ui::TForm1;

namespace {

// QScrollBar fills its style option in a protected member; this opens it.
struct OpenScrollBar : tk::ScrollBar {
    using tk::ScrollBar::initStyleOption;
};

// Naming the member through OpenScrollBar passes the access check, yet the pointer still has the
// type of the base class that declares it, so it applies to a plain ScrollBar without a cast.
QStyleOptionSlider OptionOf(const tk::ScrollBar* bar)
{
    QStyleOptionSlider option;
    (bar->*&OpenScrollBar::initStyleOption)(&option);
    return option;
}

// Keys go where a person's keys go: to the focus of the active window. After a
// modal box the offscreen platform activates that window again only later.
QWidget* Focus()
{
    if (QApplication::activeWindow() == nullptr)
        (void)QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; });
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : QApplication::activeWindow();
}

}  // namespace

// QTest takes a null point as the widget's middle, so the default argument clicks there, and so
// does an explicit (0, 0).
void User::click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

void User::key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(Focus(), key, modifiers); }

void User::type(const QString& text) { QTest::keyClicks(Focus(), text); }

void User::paste(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    key(Qt::Key_V, Qt::ControlModifier);
}

namespace {

// sendEvent delivers before it returns, so both events and the data they only point to can live on
// the stack.
void DropAt(QWidget* target, const QMimeData& data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

}  // namespace

void User::drop(QWidget* field, const QString& text, int x)
{
    QMimeData data;
    data.setText(text);
    // Only a negative x means the middle: on a field 200 wide, -1 drops at 100 while 0 drops at
    // the left edge.
    DropAt(field, data, QPoint(x < 0 ? field->width() / 2 : x, field->height() / 2));
}

void User::drop(QWidget* target, const QMimeData& data)
{
    DropAt(target, data, target->rect().center());
    QCoreApplication::processEvents();
}

// The click must come first, since the two later steps go to whatever has the focus. The first
// typed character replaces the selection, so an empty text leaves the old one in place, selected.
void User::retype(tk::Edit* field, const QString& text)
{
    click(field);
    selectAll();
    type(text);
}

QRect User::partOf(const tk::ScrollBar* bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = OptionOf(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void User::clickSlider(tk::ScrollBar* bar, QStyle::SubControl part) { click(bar, partOf(bar, part).center()); }

void User::dragThumb(tk::ScrollBar* bar, int pixels, int steps)
{
    // Taken once, before the press, because the thumb's rectangle moves along with the drag.
    const QPoint from = partOf(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    // Multiplying before dividing makes the last move land exactly on pixels: 10 pixels in 4 steps
    // go to 2, 5, 7 and 10. With steps below 1 no move is sent.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(bar, from + QPoint(pixels * i / steps, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(pixels, 0));
}

// Tries every thumb position and keeps the one whose value misses least. With a range of 0 to 255,
// a span of 100 and value 127, x = 49 gives 125 and x = 50 gives 128, so 50 wins with a miss of 1.
// Works on widths and x only, so the bar must be horizontal.
int User::thumbOffsetNear(const tk::ScrollBar* bar, int value)
{
    // The same mapping QScrollBar applies to a dragged thumb.
    const QStyleOptionSlider option = OptionOf(bar);
    const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
    const int span = groove.width() - thumb.width();
    int best = 0;
    // One more than the largest miss possible for a value within the range, so the first position
    // tried is taken.
    int bestMiss = option.maximum - option.minimum + 1;
    for (int x = 0; x <= span; ++x) {
        const int miss = std::abs(QStyle::sliderValueFromPosition(option.minimum, option.maximum, x, span) - value);
        // Strictly less, so of equally near positions the leftmost stays.
        if (miss < bestMiss) {
            best = x;
            bestMiss = miss;
        }
    }
    // Turns a position within the groove into a move from where the thumb is now: groove at 17,
    // best 50, thumb at 27 gives 40. Negative means to the left.
    return groove.x() + best - thumb.x();
}

void User::slideTo(tk::ScrollBar* bar, int value)
{
    dragThumb(bar, thumbOffsetNear(bar, value), 8);
    // The drag may stop a few values short or past, so one of the two loops makes up the rest.
    // Four clicks at most, so that a bar that does not move cannot hang the test.
    for (int guard = 0; bar->position() < value && guard < 4; ++guard)
        clickSlider(bar, QStyle::SC_ScrollBarAddLine);
    for (int guard = 0; bar->position() > value && guard < 4; ++guard)
        clickSlider(bar, QStyle::SC_ScrollBarSubLine);
}

void User::spin(tk::UpDown* spinner, int direction)
{
    // Zero counts as down.
    click(direction > 0 ? spinner->upButton() : spinner->downButton());
}

QColor User::chooseColour(std::optional<QColor> pick)
{
    QColor openedOn;
    QObject guard;  // drops a pending answer if the dialog never opens
    // Reschedules itself every 5 ms until a visible colour dialog is the active modal widget. It
    // captures locals by reference, which holds because guard ends any pending timer when the
    // function returns.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(5, &guard, answer);
            return;
        }
        // Read before pick is set, which would overwrite it.
        openedOn = dialog->currentColor();
        if (pick)
            dialog->setCurrentColor(*pick);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        click(buttons->button(pick ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
    };
    // Queued before the click, as the timer can then fire inside the dialog's own event loop.
    QTimer::singleShot(0, &guard, answer);
    click(form_.Button1);
    // A window manager hands the activation back when the dialog closes; the
    // offscreen platform leaves it with the hidden dialog.
    form_.activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &form_; }))
        qWarning("the window did not become active again after the colour dialog");
    // Still an invalid QColor if no dialog was ever answered.
    return openedOn;
}

void User::copy() { click(form_.Button2); }

std::string User::clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

QMenu* User::rightClick(QWidget* widget)
{
    QWidget* window = widget->window();
    // The event goes to the window, so the widget's middle is translated into window coordinates.
    const QPoint at = widget->mapTo(window, widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QMenu* User::menuKey()
{
    // What X11 turns the menu key into (the offscreen platform has no such
    // key): a keyboard context menu event at the caret, for the focus.
    QWidget* focus = Focus();
    const QPoint caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, caret, focus->mapToGlobal(caret));
    QApplication::sendEvent(focus, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void User::choose(QWidget* from, const char* text, Choose how)
{
    QMenu* menu = rightClick(from);
    if (menu == nullptr) {
        ADD_FAILURE() << "no menu opened";
        return;
    }
    QAction* entry = nullptr;
    // Compares the whole text, "&" included; the last match wins.
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text))
            entry = action;
    }
    if (entry == nullptr) {
        ADD_FAILURE() << "the menu has no entry " << text;
        menu->close();
        return;
    }
    // Takes the character after the first "&": "(&S)" leaves "S)", then "S", typed as "s".
    const QString letter = entry->text().section(u'&', 1).left(1);
    if (how == Choose::ByLetter)
        QTest::keyClicks(menu, letter.toLower());
    else
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    // Closed after the failure is recorded, so that a menu left open does not catch the input of
    // later steps.
    if (QApplication::activePopupWidget() != nullptr) {
        ADD_FAILURE() << "the menu stayed open";
        menu->close();
    }
}

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

// --- Probes -------------------------------------------------------------------

namespace {
// The observer is a static function without an instance, so it finds the live probe here.
HandlerProbe* probe = nullptr;
}

HandlerProbe::HandlerProbe()
{
    probe = this;
    tk::SetHandlerObserver(&HandlerProbe::observe);
}

HandlerProbe::~HandlerProbe()
{
    tk::SetHandlerObserver(nullptr);
    probe = nullptr;
}

// open_ is kept on purpose: a handler running now will still report its end, and from a cleared
// count that would give -1.
void HandlerProbe::reset()
{
    runs_.clear();
    deepest_.clear();
    entered_.clear();
}

int HandlerProbe::runs(const std::string& name) const
{
    const auto it = runs_.find(name);
    return it == runs_.end() ? 0 : it->second;
}

int HandlerProbe::deepest(const std::string& name) const
{
    const auto it = deepest_.find(name);
    return it == deepest_.end() ? 0 : it->second;
}

// Each handler nests only with itself here: Edit2Change setting off Edit3Change still gives 1.
int HandlerProbe::deepestChannelChange() const
{
    return std::max({deepest("Edit2Change"), deepest("Edit3Change"), deepest("Edit4Change")});
}

// Entering raises the open count, leaving lowers it, and the peak is kept. Enter, enter, leave,
// leave for one name gives 2 runs, a deepest of 2 and an open count back at 0.
void HandlerProbe::observe(const char* name, int depth, bool entering)
{
    if (probe == nullptr)
        return;
    const std::string key = name;
    int& open = probe->open_[key];
    if (!entering) {
        --open;
        return;
    }
    ++open;
    ++probe->runs_[key];
    int& deepest = probe->deepest_[key];
    deepest = std::max(deepest, open);
    probe->entered_.emplace_back(key, depth);
}

MessageBoxWatch::MessageBoxWatch() { qApp->installEventFilter(this); }

MessageBoxWatch::~MessageBoxWatch() { qApp->removeEventFilter(this); }

bool MessageBoxWatch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr)
        return false;
    if (event->type() == QEvent::Show) {
        seen_ << box->text();
        // Queued, so that it lands in the box's own event loop.
        QMetaObject::invokeMethod(box, &QMessageBox::reject, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Hide && box->parentWidget() != nullptr) {
        // What a window manager does when the box goes.
        box->parentWidget()->window()->activateWindow();
    }
    // False lets the event go on, so the box shows and hides as usual.
    return false;
}

QImage SwatchOnScreen(const TForm1& form)
{
    const QRect area = form.PaintBox1->geometry();
    return form.screen()
        ->grabWindow(form.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::string SwatchFault(const QImage& swatch, QColor c)
{
    if (swatch.size() != QSize(105, 81))
        return "the swatch is not 105 x 81";
    const QImage image = swatch.convertToFormat(QImage::Format_RGB32);
    const QRgb outline = qRgb(0, 0, 0);
    const QRgb fill = c.rgb();
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The ring is one pixel wide: 368 of the 8505 pixels, which leaves 103 x 79 for the
            // fill.
            const bool ring = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            const QRgb want = ring ? outline : fill;
            // The top byte is forced to opaque, to compare equal with qRgb() and QColor::rgb().
            const QRgb got = image.pixel(x, y) | 0xFF000000u;
            // The count rises only on a mismatch, and only the first is described. Colours print
            // in hex without padding, so black reads "0".
            if (got != want && wrong++ == 0)
                first << "pixel (" << x << ", " << y << ") is " << std::hex << (got & 0xFFFFFFu) << ", want "
                      << (want & 0xFFFFFFu);
        }
    }
    if (wrong == 0)
        return {};
    return first.str() + " (" + std::to_string(wrong) + " pixels wrong)";
}
