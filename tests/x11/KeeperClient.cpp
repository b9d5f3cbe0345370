// Stands in for the picker at its end: copies the way its Copy button does,
// runs the event loop, calls platform::KeepClipboardAfterExit() and exits.
// Usage: keeper-client [Qt options] [--until-lost | --until-input-ends] [TEXT]
//   TEXT                copied from a line edit with QLineEdit::copy();
//                       without it nothing is copied
//   --until-lost        after copying, prints "copied" and runs until another
//                       program has copied, instead of quitting at once
//   --until-input-ends  after copying, prints "copied" and runs until its
//                       standard input ends, whatever happens to the clipboard
// Qt's own options, such as -display, come first.

#include "platform/ClipboardHandOver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int next = 1;
    const bool untilLost = next < argc && std::strcmp(argv[next], "--until-lost") == 0;
    const bool untilInputEnds = next < argc && std::strcmp(argv[next], "--until-input-ends") == 0;
    if (untilLost || untilInputEnds)
        ++next;
    const bool copies = next < argc;

    QLineEdit edit;
    if (copies) {
        edit.setText(QString::fromUtf8(argv[next]));
        edit.selectAll();
        edit.copy();
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(false);
    if (untilLost) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
            if (!clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
    } else if (untilInputEnds) {
        // Once ended, the input stays readable: the notifier is turned off so
        // as not to spin while the hand-over serves the clipboard.
        QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        input.setEnabled(true);
    } else {
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    }
    if (untilLost || untilInputEnds) {
        std::puts("copied");
        std::fflush(stdout);
    }
    const int status = QApplication::exec();
    platform::KeepClipboardAfterExit();
    return status;
}
