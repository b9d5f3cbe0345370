// Stands in for the picker at its end: copies the way its Copy button does,
// runs the event loop, calls tk::KeepClipboardAfterExit() and exits.
// Usage: keeper-client [--until-lost] [TEXT]
//   TEXT          copied from a line edit with QLineEdit::copy(); without it
//                 nothing is copied
//   --until-lost  after copying, prints "copied" and runs until another
//                 program has copied, instead of quitting at once

#include "toolkit/ClipboardKeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int next = 1;
    const bool untilLost = next < argc && std::strcmp(argv[next], "--until-lost") == 0;
    if (untilLost)
        ++next;
    const bool copies = next < argc;

    QLineEdit edit;
    if (copies) {
        edit.setText(QString::fromUtf8(argv[next]));
        edit.selectAll();
        edit.copy();
    }
    if (untilLost) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
            if (!clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
        std::puts("copied");
        std::fflush(stdout);
    } else {
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    }
    const int status = QApplication::exec();
    tk::KeepClipboardAfterExit();
    return status;
}
