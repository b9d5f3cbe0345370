// What a user pastes renders as the colour they set: the real program on a
// real X server (run through scripts/with-xvfb), driven with real input
// (xdotool), its expression taken from the real clipboard (xclip) and
// rendered by POV-Ray; the sRGB copy, taken from Copy's right-click menu, in
// the sRGB image a user renders.
// Usage: povray_paste_tests PROGRAM PICKER_POINTS [gtest options]
#include "Expect.h"
#include "Mixing.h"
#include "Render.h"
#include "Spawn.h"
#include "tests/desktop/PickerPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace povray_test {
namespace {

std::string gProgram;

const std::string kCaption = "むにゃこカラーピッカー";

// The middle of each control, in client coordinates, as picker_points tells
// them (main reads them before any test runs).
using picker_points::Point;
std::map<std::string, Point> gPoints;
Point At(const char* control) { return gPoints.at(control); }

// How often to look again for something the program does in its own time.
constexpr int kAttempts = 100;
constexpr auto kPause = std::chrono::milliseconds(100);

Finished Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return Run(args);
}

int ShellValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) != 0)
            continue;
        int value = 0;
        std::from_chars(line.data() + key.size() + 1, line.data() + line.size(), value);
        return value;
    }
    return -1;
}

struct State {
    int red, green, blue;
    bool filter;
    const char* filterText;
    bool transmit;
    const char* transmitText;
};

// One running picker window, ended when the test is done with it.
class Picker {
public:
    Picker() : pid_(Start({gProgram})) {}
    ~Picker() { Stop(pid_); }
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;

    // The window is mapped and where it is is known.
    bool Find()
    {
        for (int i = 0; i < kAttempts && window_.empty(); ++i) {
            const Finished found = Xdotool({"search", "--onlyvisible", "--name", "^" + kCaption + "$"});
            if (found.status == 0)
                window_ = found.output.substr(0, found.output.find('\n'));
            if (window_.empty())
                std::this_thread::sleep_for(kPause);
        }
        if (window_.empty())
            return false;
        const Finished geometry = Xdotool({"getwindowgeometry", "--shell", window_});
        left_ = ShellValue(geometry.output, "X");
        top_ = ShellValue(geometry.output, "Y");
        return geometry.status == 0 && left_ >= 0 && top_ >= 0;
    }

    void Click(Point at)
    {
        const Finished done =
            Xdotool({"mousemove", std::to_string(left_ + at.x), std::to_string(top_ + at.y), "click", "1"});
        EXPECT_EQ(done.status, 0) << done.output;
    }

    // As a user types: click into the field, select all, type, Tab away.
    void Type(Point field, const std::string& text)
    {
        Click(field);
        const Finished done = Xdotool({"key", "--clearmodifiers", "ctrl+a", "type", "--delay", "5", text});
        EXPECT_EQ(done.status, 0) << done.output;
        const Finished tab = Xdotool({"key", "Tab"});
        EXPECT_EQ(tab.status, 0) << tab.output;
    }

    // Pastes `text` over the field's text with Ctrl+V from the real clipboard,
    // offered by xclip as another program would offer it, then Tabs away.
    void Paste(Point field, const std::string& text)
    {
        char path[] = "/tmp/picker-paste-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        const pid_t offer = Start({"xclip", "-quiet", "-selection", "clipboard", "-i", path});
        bool offered = false;
        for (int i = 0; i < kAttempts && !offered; ++i) {
            RunOptions quiet;
            quiet.discardErrors = true;
            offered = Run({"xclip", "-o", "-selection", "clipboard"}, quiet).output == text;
            if (!offered)
                std::this_thread::sleep_for(kPause);
        }
        EXPECT_TRUE(offered) << "xclip never offered the text";
        Click(field);
        const Finished done = Xdotool({"key", "--clearmodifiers", "ctrl+a", "ctrl+v", "Tab"});
        EXPECT_EQ(done.status, 0) << done.output;
        Stop(offer);
        unlink(path);
    }

    // Takes the window from what it shows to `state` as a user would, touching
    // only what differs; `shown` becomes `state`.
    void Set(State& shown, const State& state)
    {
        if (state.red != shown.red)
            Type(At("red"), std::to_string(state.red));
        if (state.green != shown.green)
            Type(At("green"), std::to_string(state.green));
        if (state.blue != shown.blue)
            Type(At("blue"), std::to_string(state.blue));
        if (state.filter != shown.filter)
            Click(At("filter_box"));
        if (state.filter && (shown.filterText == nullptr || std::string(state.filterText) != shown.filterText))
            Type(At("filter"), state.filterText);
        if (state.transmit != shown.transmit)
            Click(At("transmit_box"));
        if (state.transmit && (shown.transmitText == nullptr || std::string(state.transmitText) != shown.transmitText))
            Type(At("transmit"), state.transmitText);
        shown = {state.red,
                 state.green,
                 state.blue,
                 state.filter,
                 state.filter ? state.filterText : shown.filterText,
                 state.transmit,
                 state.transmit ? state.transmitText : shown.transmitText};
    }

    // Clicks Copy and reads the clipboard once the program has taken it
    // over, that is once it no longer holds `before`.
    std::string Copy(const std::string& before)
    {
        Click(At("copy"));
        return ClipboardOnceChanged(before);
    }

    // Right-clicks Copy and chooses "sRGB でコピー(&S)" by its letter, as a
    // user does from the keyboard once the menu shows.
    std::string CopySrgb(const std::string& before)
    {
        const long windows = VisibleWindows();
        const Finished menu = Xdotool(
            {"mousemove", std::to_string(left_ + At("copy").x), std::to_string(top_ + At("copy").y), "click", "3"});
        EXPECT_EQ(menu.status, 0) << menu.output;
        bool shows = false;
        for (int i = 0; i < kAttempts && !shows; ++i) {
            shows = VisibleWindows() > windows;
            if (!shows)
                std::this_thread::sleep_for(kPause);
        }
        EXPECT_TRUE(shows) << "no menu showed on the right click";
        const Finished choose = Xdotool({"key", "--clearmodifiers", "s"});
        EXPECT_EQ(choose.status, 0) << choose.output;
        return ClipboardOnceChanged(before);
    }

private:
    // The program's mapped windows; a popup menu is one more of them.
    long VisibleWindows()
    {
        RunOptions quiet;
        quiet.discardErrors = true;  // xdotool says what it searches on stderr
        const Finished found = Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_), ""}, quiet);
        return std::count(found.output.begin(), found.output.end(), '\n');
    }

    std::string ClipboardOnceChanged(const std::string& before)
    {
        std::string text = before;
        for (int i = 0; i < kAttempts && text == before; ++i) {
            // Only stdout: while nobody owns the clipboard xclip explains so on stderr.
            RunOptions quiet;
            quiet.discardErrors = true;
            const Finished pasted = Run({"xclip", "-o", "-selection", "clipboard"}, quiet);
            if (pasted.status == 0)
                text = pasted.output;
            if (text == before)
                std::this_thread::sleep_for(kPause);
        }
        return text;
    }

    pid_t pid_;
    std::string window_;
    int left_ = -1, top_ = -1;
};

std::string Describe(const State& state)
{
    std::ostringstream text;
    text << "channels " << state.red << ", " << state.green << ", " << state.blue;
    if (state.filter)
        text << ", F " << state.filterText;
    if (state.transmit)
        text << ", T " << state.transmitText;
    return text.str();
}

TEST(Paste, RendersAsTheColourTheUserSet)
{
    // clang-format off
    const std::vector<State> states = {
        // red green blue  F      filter  T      transmit
        {255,  128,   0,   false, "",     false, ""},
        {255,  128,   0,   true,  "0.5",  false, ""},
        {1,    2,     3,   true,  "0.5",  true,  "0.25"},
        {1,    2,     3,   false, "0.5",  true,  "0.25"},
        {200,  100,   50,  true,  "0",    true,  "0"},
    };
    // clang-format on

    Picker picker;
    ASSERT_TRUE(picker.Find()) << "no window captioned " << kCaption;

    // What the window holds now; it starts black with both boxes clear.
    State shown {0, 0, 0, false, nullptr, false, nullptr};
    std::string clipboard;
    std::vector<std::string> pasted;
    for (const State& state : states) {
        SCOPED_TRACE(Describe(state));
        picker.Set(shown, state);
        const std::string text = picker.Copy(clipboard);
        ASSERT_NE(text, clipboard) << "the clipboard did not change after Copy";
        clipboard = text;

        // Only text the picker itself builds goes into a scene.
        ASSERT_EQ(text, PickerExpression(state.red, state.green, state.blue, state.filter, state.filterText,
                                         state.transmit, state.transmitText));
        pasted.push_back(text);
    }

    const Rendering rendering = RenderPatches(pasted, kBackdrop);
    ASSERT_TRUE(RenderedCleanly(rendering, states.size()));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        SCOPED_TRACE("pasted " + pasted[i]);
        const double filter = s.filter ? TableNumber(s.filterText) : 0.0;
        const double transmit = s.transmit ? TableNumber(s.transmitText) : 0.0;
        ExpectPixel(rendering.patches[i], {s.red, s.green, s.blue, filter, transmit}, kBackdrop);
    }
}

// Invisible characters pasted with a number (a right-to-left override, a zero
// width space, a line separator) went into the expression, and POV-Ray
// refused it with "Cannot parse input" while the window looked right.
TEST(Paste, RegressionInvisibleCharactersInTheFilterFieldBrokeTheScene)
{
    struct Row {
        Point field;
        const char* pasted;
        State state;  // with the pasted text as it should read
    };
    // field, text pasted, state it should give (F and T both ticked)
    // clang-format off
    const Row rows[] = {
        {At("filter"),   "\u202e0.5",         {0, 0, 0, true, "0.5",  true, "0"}},
        {At("transmit"), "0\u200b.25\u2028",  {0, 0, 0, true, "0.5",  true, "0.25"}},
        {At("filter"),   "\ufeff0.75\u2029",  {0, 0, 0, true, "0.75", true, "0.25"}},
    };
    // clang-format on
    Picker picker;
    ASSERT_TRUE(picker.Find()) << "no window captioned " << kCaption;
    picker.Click(At("filter_box"));
    picker.Click(At("transmit_box"));
    std::string clipboard;
    std::vector<std::string> pasted;
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.state));
        picker.Paste(row.field, row.pasted);
        const std::string text = picker.Copy(clipboard);
        clipboard = text;
        const State& s = row.state;
        ASSERT_EQ(text, PickerExpression(s.red, s.green, s.blue, s.filter, s.filterText, s.transmit, s.transmitText));
        pasted.push_back(text);
    }
    const Rendering rendering = RenderPatches(pasted, kBackdrop);
    ASSERT_TRUE(RenderedCleanly(rendering, std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const State& s = rows[i].state;
        SCOPED_TRACE("pasted " + pasted[i]);
        ExpectPixel(rendering.patches[i],
                    {s.red, s.green, s.blue, TableNumber(s.filterText), TableNumber(s.transmitText)}, kBackdrop);
    }
}

TEST(Paste, SrgbCopyRendersAsTheSwatchInAnSrgbImage)
{
    // clang-format off
    const std::vector<State> states = {
        // red green blue  F      filter  T      transmit
        {128,  128,   128, false, "",     false, ""},
        {255,  128,   0,   false, "",     false, ""},
        {255,  128,   0,   true,  "0.5",  false, ""},
        {1,    2,     3,   true,  "0.5",  true,  "0.25"},
        {200,  100,   50,  false, "0.5",  true,  "0.25"},
    };
    // clang-format on

    Picker picker;
    ASSERT_TRUE(picker.Find()) << "no window captioned " << kCaption;

    State shown {0, 0, 0, false, nullptr, false, nullptr};
    std::string clipboard;
    std::vector<std::string> pasted;
    for (const State& state : states) {
        SCOPED_TRACE(Describe(state));
        picker.Set(shown, state);
        const std::string text = picker.CopySrgb(clipboard);
        ASSERT_NE(text, clipboard) << "the clipboard did not change after the sRGB copy";
        clipboard = text;
        ASSERT_EQ(text, PickerSrgbExpression(state.red, state.green, state.blue, state.filter, state.filterText,
                                             state.transmit, state.transmitText));
        pasted.push_back(text);
    }

    const Rendering rendering = RenderPatches(pasted, kBackdrop, {.linear = false});
    ASSERT_TRUE(RenderedCleanly(rendering, states.size()));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        SCOPED_TRACE("pasted " + pasted[i]);
        const double filter = s.filter ? TableNumber(s.filterText) : 0.0;
        const double transmit = s.transmit ? TableNumber(s.transmitText) : 0.0;
        ExpectPixel(rendering.patches[i], {s.red, s.green, s.blue, filter, transmit}, kBackdrop, Keyword::Srgb,
                    File::Srgb);
    }
}

}  // namespace
}  // namespace povray_test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM PICKER_POINTS [gtest options]\n", argv[0]);
        return 2;
    }
    povray_test::gProgram = argv[1];
    const povray_test::Finished points = povray_test::Run({argv[2], "0"});
    povray_test::gPoints = picker_points::PickerPoints(points.output);
    if (points.status != 0 || povray_test::gPoints.empty()) {
        std::fprintf(stderr, "%s gave no control points: %s\n", argv[2], points.output.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
