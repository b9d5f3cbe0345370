#include "keeper/HandOver.h"

#include "keeper/Handles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

// POVCOLOR_KEEPER_DIR_FROM_BIN: where an installation puts the keeper,
// relative to the program's own directory, as packaging/ installs it.
#ifndef POVCOLOR_KEEPER_DIR_FROM_BIN
#error "keeper/CMakeLists.txt defines POVCOLOR_KEEPER_DIR_FROM_BIN"
#endif

namespace keeper {

namespace {

xcb_window_t SelectionOwner(xcb_connection_t* c, const char* selection)
{
    const Reply<xcb_intern_atom_reply_t> atom {xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(selection)), selection), nullptr)};
    if (!atom)
        return XCB_NONE;
    const Reply<xcb_get_selection_owner_reply_t> owner {
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr)};
    return owner ? owner->owner : XCB_NONE;
}

// Every resource a client creates carries its connection's id base, so this
// tells whether the window is one of the program's without asking its toolkit.
bool CreatedBy(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

int AboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

// A pipe whose ends lie above the standard streams, so that moving them onto
// the keeper's stdin and stdout always clears close-on-exec.
bool MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(AboveStandardStreams(fds[0]));
    writeEnd.Reset(AboveStandardStreams(fds[1]));
    return readEnd.get() >= 0 && writeEnd.get() >= 0;
}

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Starts the keeper in a session of its own with `text` waiting on its stdin
// and its stdout on `ready`; returns its pid, or -1.
pid_t Spawn(const std::string& keeper, xcb_window_t owner, std::string_view text, Fd& ready)
{
    Fd textRead, textWrite, readyRead, readyWrite;
    if (!MakePipe(textRead, textWrite) || !MakePipe(readyRead, readyWrite))
        return -1;
    // The whole text is in the pipe before the keeper exists, so no write can
    // block on it or meet a reader that has gone. A text too long for the
    // pipe is not the picker's; it is dropped.
    if (fcntl(textWrite.get(), F_SETFL, O_NONBLOCK) != 0 || !WriteAll(textWrite.get(), text))
        return -1;
    textWrite.Reset();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, textRead.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, readyWrite.get(), STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Its own session, so that closing the terminal the program was started
    // from does not end it.
    posix_spawnattr_setflags(&attributes,
                             static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

    std::string path = keeper;
    std::string ownerArgument = std::to_string(owner);
    char* argv[] = {path.data(), ownerArgument.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    ready.Reset(readyRead.Release());
    return pid;
}

// Waits, at most kHandOverTimeoutMs, for the keeper's word that it owns the
// clipboard. Past that the program ends regardless, and the keeper, finding
// the clipboard no longer the program's, ends too.
void AwaitHandOver(pid_t keeper, const Fd& ready)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandOverTimeoutMs);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd readable {ready.get(), POLLIN, 0};
        const int events = poll(&readable, 1, static_cast<int>(left));
        if (events < 0 && errno == EINTR)
            continue;
        if (events <= 0)
            return;
        char word[8];
        const ssize_t got = read(ready.get(), word, sizeof word);
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing said and the pipe closed: the keeper gave up and is ending.
        if (got == 0)
            waitpid(keeper, nullptr, 0);
        return;
    }
}

}  // namespace

std::string FindKeeper(std::string_view programDir)
{
    const std::string bin(programDir);
    for (const std::string& dir : {bin + "/" POVCOLOR_KEEPER_DIR_FROM_BIN, bin}) {
        const std::string keeper = dir + '/' + std::string(kKeeperName);
        if (IsExecutableFile(keeper))
            return keeper;
    }
    return {};
}

void HandOver(const Program& program, std::string_view text)
{
    xcb_connection_t* c = program.connection;
    if (!c || text.empty())
        return;
    // A manager gets the text from Qt itself as the application object goes.
    if (SelectionOwner(c, "CLIPBOARD_MANAGER") != XCB_NONE)
        return;
    // The toolkit may not yet have seen that someone else copied after its
    // event loop ended.
    const xcb_window_t owner = SelectionOwner(c, "CLIPBOARD");
    if (owner == XCB_NONE || !CreatedBy(c, owner))
        return;
    const std::string keeper = FindKeeper(program.directory);
    if (keeper.empty())
        return;
    Fd ready;
    if (const pid_t pid = Spawn(keeper, owner, text, ready); pid > 0)
        AwaitHandOver(pid, ready);
}

}  // namespace keeper
