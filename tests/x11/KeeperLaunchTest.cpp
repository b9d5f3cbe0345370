// Starting a keeper with the text in its stdin pipe, where pipes are scarce.
#include "keeper/handover/Launch.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

constexpr const char* kUnprivilegedUser = "povcolor-test";  // scripts/setup makes it

// What the child reports by its exit status.
enum Outcome { kKept = 0, kNotKept = 1, kTooLongWent = 2, kNoScarcity = 3, kNoUser = 4 };

// Reads fd to its end.
std::string ReadAll(int fd)
{
    std::string all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return all;
        all.append(buffer, static_cast<std::size_t>(n));
    }
}

// In the child: as an ordinary user (root's pipes are never limited), takes
// pipes until the kernel hands out single pages that cannot grow, then starts
// cat as the keeper and reads back what it was given.
Outcome StartWherePipesCannotGrow()
{
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUnprivilegedUser);
        if (user == nullptr || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)
            return kNoUser;
    }
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    bool scarce = false;
    std::vector<int> held;
    while (!scarce) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        held.insert(held.end(), {fds[0], fds[1]});
        scarce = fcntl(fds[1], F_GETPIPE_SZ) < 65536 && fcntl(fds[1], F_SETPIPE_SZ, 256 * 1024) < 0;
    }
    if (!scarce || files.rlim_cur - held.size() < 16)
        return kNoScarcity;

    const std::string text = "color rgbf<1, 0.501961, 0, 0.5>";
    const std::optional<handover::Started> started = handover::Start("/bin/cat", {}, text);
    if (!started)
        return kNotKept;
    const std::string given = ReadAll(started->ready.get());
    waitpid(started->pid, nullptr, 0);
    if (given != text)
        return kNotKept;
    // More than a page cannot go whole, and must not go in part.
    if (handover::Start("/bin/cat", {}, std::string(3 * 4096, 'x')))
        return kTooLongWent;
    return kKept;
}

// The pipe was enlarged to 256 KiB for every copy, and the text given up when
// that failed: an ordinary user past the kernel's soft limit on pipe memory
// kept nothing after quitting, however short the copy.
TEST(Launch, RegressionShortTextWasGivenUpWhereThePipeCouldNotGrow)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(StartWherePipesCannotGrow());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    switch (WEXITSTATUS(status)) {
    case kKept:
        break;
    case kNoUser:
        GTEST_SKIP() << "no user " << kUnprivilegedUser << " to take pipes as (scripts/setup makes it)";
    case kNoScarcity:
        GTEST_SKIP() << "the kernel let every pipe grow up to the file limit";
    case kTooLongWent:
        FAIL() << "a text longer than the pipe was started with";
    default:
        FAIL() << "the short text was not given to the keeper";
    }
}

}  // namespace
