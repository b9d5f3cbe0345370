#pragma once
// Opening the display. When Qt cannot open it, it prints a note about
// reinstalling the program and aborts with a core dump. Made just before the
// QApplication and done() right after it, a DisplayOpening turns that failure
// into one line on standard error that names the display, and exit status 1.
// Qt's other messages of that moment are held and passed on unchanged at done().

#include <QtGlobal>

namespace platform {

class DisplayOpening {
public:
    explicit DisplayOpening(const char* program);  // program: argv[0], for the message
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

    // The display is open: Qt's own message handling again.
    void done();

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace platform
