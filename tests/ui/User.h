#pragma once
// Drives the window as a person does: mouse and key events delivered to the
// real controls, keys to whichever control has the focus, pastes through the
// clipboard, the colour dialog answered while it runs modal. Also the probes
// the window tests read: handler runs and nesting, message boxes, the swatch
// as it stands in the window's backing store.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStyle>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;
class QMimeData;
namespace ui {
class TForm1;
}  // namespace ui
namespace tk {
class Edit;
class ScrollBar;
class UpDown;
}  // namespace tk

class User {
public:
    explicit User(ui::TForm1& form) : form_(form) {}

    void click(QWidget* widget, QPoint at = {});
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);  // to the focus
    void type(const QString& text);  // to the focus
    void paste(const QString& text);  // Ctrl+V with text on the clipboard
    // Drags text in from another program and drops it on field at x (its middle
    // when negative); the focus stays where it is.
    void drop(QWidget* field, const QString& text, int x = -1);
    // The same with any data, on the target's middle; then lets queued work run.
    void drop(QWidget* target, const QMimeData& data);
    void selectAll() { key(Qt::Key_A, Qt::ControlModifier); }
    void tab() { key(Qt::Key_Tab); }
    void backtab() { key(Qt::Key_Backtab, Qt::ShiftModifier); }
    // Click into a field and replace its whole text by typing.
    void retype(tk::Edit* field, const QString& text);

    // SC_ScrollBarSubLine / AddLine (arrows), SubPage / AddPage (shaft), Slider (thumb).
    static QRect partOf(const tk::ScrollBar* bar, QStyle::SubControl part);
    void clickSlider(tk::ScrollBar* bar, QStyle::SubControl part);
    // Presses the thumb, moves by whole pixels, one move event per step, releases.
    void dragThumb(tk::ScrollBar* bar, int pixels, int steps = 1);
    // The thumb offset in pixels that puts the slider nearest to value: the
    // thumb has fewer positions than the slider has values.
    static int thumbOffsetNear(const tk::ScrollBar* bar, int value);
    // Drags the thumb as near to value as it goes, then clicks the arrows.
    void slideTo(tk::ScrollBar* bar, int value);
    void spin(tk::UpDown* spinner, int direction);

    // Opens the colour dialog with Button1 and, once it runs, accepts pick or
    // cancels (nullopt). Returns the colour the dialog opened on.
    QColor chooseColour(std::optional<QColor> pick);

    void copy();
    static std::string clipboard();

    // A right click delivered through the window, where Qt turns it into the
    // context menu event; the menu that opened, or nullptr.
    QMenu* rightClick(QWidget* widget);
    // The menu key on the focused field; the menu that opened, or nullptr.
    QMenu* menuKey();
    // Chooses an entry of the right-click menu of `from` by its "&" letter, or
    // by a click on it.
    enum class Choose { ByLetter, ByClick };
    void choose(QWidget* from, const char* entry, Choose how = Choose::ByLetter);
    static constexpr const char* kSrgbEntry = "sRGB でコピー(&S)";
    static constexpr const char* kReadClipboardEntry = "クリップボードの色を読み込む(&V)";
    static constexpr const char* kReadExpressionEntry = "この式の色を読み込む(&E)";
    static constexpr const char* kColourMapEntry = "カラーマップを編集(&M)";
    // kSrgbEntry from the Copy button or the expression field.
    void copySrgb(QWidget* from, Choose how = Choose::ByLetter) { choose(from, kSrgbEntry, how); }

private:
    ui::TForm1& form_;
};

// Counts the handler runs reported by the toolkit and how deeply each one
// nests inside itself. One at a time; installed for its lifetime.
class HandlerProbe {
public:
    HandlerProbe();
    ~HandlerProbe();
    HandlerProbe(const HandlerProbe&) = delete;
    HandlerProbe& operator=(const HandlerProbe&) = delete;

    void reset();
    int runs(const std::string& name) const;
    int deepest(const std::string& name) const;  // most runs of it open at once
    int deepestChannelChange() const;  // over Edit2Change..Edit4Change
    // Every run in the order it began, with its depth among all handlers.
    const std::vector<std::pair<std::string, int>>& entered() const { return entered_; }

private:
    static void observe(const char* name, int depth, bool entering);
    std::map<std::string, int> runs_;
    std::map<std::string, int> open_;
    std::map<std::string, int> deepest_;
    std::vector<std::pair<std::string, int>> entered_;
};

// Records and dismisses every message box that opens while it lives.
class MessageBoxWatch : public QObject {
public:
    MessageBoxWatch();
    ~MessageBoxWatch() override;
    const QStringList& seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList seen_;
};

// A field's text as test failures can print it.
std::string Text(const QLineEdit* field);

// The swatch as the window last painted it, taken from the backing store, so
// that only a paint already done shows.
QImage SwatchOnScreen(const ui::TForm1& form);
// What is wrong with the swatch image for colour c: "" when its outermost pixel
// ring is black and everything inside it is c.
std::string SwatchFault(const QImage& swatch, QColor c);
