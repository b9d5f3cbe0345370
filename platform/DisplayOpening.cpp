#include "platform/DisplayOpening.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Held {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

// A message handler is a plain function: its state lives here. Qt's xcb
// plugin starts its event reader thread while the display opens.
std::string program;
std::mutex holding;
std::vector<Held> held;

bool StartsWith(const QString& text, const char* prefix) { return text.startsWith(QLatin1String(prefix)); }

// What could not be opened, from the platform plugins' own messages.
std::string Failed()
{
    std::string displays;
    std::string platforms;
    const auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : " or ") + item; };
    for (const Held& h : held) {
        if (h.category == "qt.qpa.xcb" && StartsWith(h.text, "could not connect to display")) {
            const QString name = h.text.mid(28).trimmed();
            add(displays,
                name.isEmpty() ? std::string("X display (DISPLAY is not set)") : "X display " + name.toStdString());
        } else if (StartsWith(h.text, "Failed to create wl_display")) {
            const QByteArray name = qgetenv("WAYLAND_DISPLAY");
            add(displays, "Wayland display " + (name.isEmpty() ? std::string("wayland-0") : name.toStdString()));
        } else if (h.category == "qt.qpa.plugin" && StartsWith(h.text, "Could not find the Qt platform plugin")) {
            add(platforms, h.text.section(QLatin1Char('"'), 1, 1).toStdString());
        }
    }
    if (!displays.empty()) {
        return "cannot open " + displays;
    }
    return platforms.empty() ? "cannot start the window system" : "no Qt platform " + platforms;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(holding);
    if (type != QtFatalMsg) {
        const auto copy = [](const char* s) { return std::string(s != nullptr ? s : ""); };
        held.push_back({type, copy(context.file), copy(context.function), copy(context.category), context.line, text});
        return;
    }
    // No platform could start: nothing of the program has run yet, so there is
    // nothing to save and no reason for a core dump.
    const std::string line = program + ": " + Failed() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

DisplayOpening::DisplayOpening(const char* name)
{
    const std::string path = name != nullptr ? name : "";
    program = path.substr(path.find_last_of('/') + 1);
    held.clear();
    previous_ = qInstallMessageHandler(Hold);
}

DisplayOpening::~DisplayOpening() { done(); }

void DisplayOpening::done()
{
    if (previous_ == nullptr) {
        return;
    }
    qInstallMessageHandler(previous_);
    const std::lock_guard lock(holding);
    for (const Held& h : held) {
        const QMessageLogContext context(h.file.empty() ? nullptr : h.file.c_str(), h.line,
                                         h.function.empty() ? nullptr : h.function.c_str(), h.category.c_str());
        previous_(h.type, context, h.text);
    }
    held.clear();
    previous_ = nullptr;
}

}  // namespace platform
