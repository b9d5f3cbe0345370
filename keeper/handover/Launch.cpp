#include "keeper/handover/Launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// POVCOLOR_KEEPER_DIR_FROM_BIN: where an installation puts the keepers,
// relative to the program's own directory, as packaging/ installs them.
#ifndef POVCOLOR_KEEPER_DIR_FROM_BIN
#error "keeper/handover/CMakeLists.txt defines POVCOLOR_KEEPER_DIR_FROM_BIN"
#endif

namespace handover {

namespace {

// Room in the pipe for the longest text a keeper takes, and to spare.
constexpr std::size_t kPipeBytes = 256 * 1024;

// Makes room for bytes in the pipe, asking for more only when the pipe has too
// little: a user past the kernel's soft limit on pipe memory may not enlarge
// one (EPERM), and gets pipes of a single page.
bool MakeRoom(int fd, std::size_t bytes)
{
    if (bytes > kPipeBytes / 2)
        return false;
    const int capacity = fcntl(fd, F_GETPIPE_SZ);
    if (capacity >= 0 && bytes <= static_cast<std::size_t>(capacity))
        return true;
    return fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeBytes)) >= 0;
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

}  // namespace

std::string FindKeeper(std::string_view programDir, std::string_view name)
{
    const std::string bin(programDir);
    for (const std::string& dir : {bin + "/" POVCOLOR_KEEPER_DIR_FROM_BIN, bin}) {
        const std::string keeper = dir + '/' + std::string(name);
        if (IsExecutableFile(keeper))
            return keeper;
    }
    return {};
}

std::optional<Started> Start(const std::string& path, const std::vector<std::string>& arguments, std::string_view text)
{
    Fd textRead, textWrite, readyRead, readyWrite;
    if (!MakePipe(textRead, textWrite) || !MakePipe(readyRead, readyWrite))
        return std::nullopt;
    // The whole text is in the pipe before the keeper exists, so no write can
    // block on it or meet a reader that has gone. The longest text the
    // program holds needs more than a pipe's usual 64 KiB.
    if (!MakeRoom(textWrite.get(), text.size()) || fcntl(textWrite.get(), F_SETFL, O_NONBLOCK) != 0 ||
        !WriteAll(textWrite.get(), text))
        return std::nullopt;
    textWrite.Reset();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, textRead.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, readyWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

    std::vector<std::string> strings {path};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    Started started;
    const int failed = posix_spawn(&started.pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    started.ready = std::move(readyRead);
    return started;
}

bool ReadWord(const Started& keeper)
{
    char word[8];
    ssize_t got = 0;
    do {
        got = read(keeper.ready.get(), word, sizeof word);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        waitpid(keeper.pid, nullptr, 0);
    return got == 6 && std::string_view(word, 6) == "owned\n";
}

bool AwaitOwned(const Started& keeper, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd readable {keeper.ready.get(), POLLIN, 0};
        const int events = poll(&readable, 1, static_cast<int>(left));
        if (events < 0 && errno == EINTR)
            continue;
        if (events <= 0)
            return false;
        return ReadWord(keeper);
    }
}

}  // namespace handover
