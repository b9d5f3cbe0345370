/*
 * Starts children with posix_spawnp and turns the way they end into one number. Run gives its
 * child a pipe, drains it to end of file and only then reaps, while Start returns a bare pid that
 * stays unreaped until the caller passes it to Stop. A child that cannot be started surfaces as an
 * exception, not as a status.
 */
#include "Spawn.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace povray_test {
namespace {

// The pointers borrow from `texts`, which must outlive them unchanged. posix_spawn finds the end
// of the list by the closing null, so two strings give three entries.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void Fail(const std::string& what, int error)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

int Reap(pid_t pid)
{
    int status = 0;
    // A signal handled in this process can interrupt the wait; the child is then still unreaped,
    // so wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            Fail("waitpid", errno);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Without WUNTRACED, waitpid reports only children that have ended, so this one died by a
    // signal: SIGTERM, 15, gives 143.
    return 128 + WTERMSIG(status);
}

// Owns the file actions, so that every way out releases them.
struct Actions {
    posix_spawn_file_actions_t actions;
    Actions() { posix_spawn_file_actions_init(&actions); }
    ~Actions() { posix_spawn_file_actions_destroy(&actions); }
    Actions(const Actions&) = delete;
    Actions& operator=(const Actions&) = delete;
};

}  // namespace

Finished Run(const std::vector<std::string>& argv, const RunOptions& options)
{
    if (argv.empty())
        throw std::invalid_argument("Run: no program");
    int fds[2];
    // Close-on-exec keeps both original ends out of the child's program; the dup2 copies at 1 and
    // 2 do not inherit the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        Fail("pipe2", errno);

    Actions spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, fds[1], 1);
    if (options.discardErrors)
        posix_spawn_file_actions_addopen(&spawn.actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&spawn.actions, fds[1], 2);
    // Takes effect in the child alone; our own working directory does not move.
    if (!options.directory.empty())
        posix_spawn_file_actions_addchdir_np(&spawn.actions, options.directory.c_str());

    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = options.environment.empty() ? std::vector<char*> {} : Pointers(options.environment);
    pid_t pid = 0;
    // posix_spawnp returns its error number, so errno is not consulted.
    const int error = posix_spawnp(&pid, argv[0].c_str(), &spawn.actions, nullptr, args.data(),
                                   options.environment.empty() ? environ : env.data());
    // While we hold a write end ourselves, read would never report end of file.
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        Fail("cannot start " + argv[0], error);
    }

    Finished finished;
    char buffer[4096];
    // Drain before reaping: a child blocked on a full pipe would never exit.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            finished.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    finished.status = Reap(pid);
    return finished;
}

pid_t Start(const std::vector<std::string>& argv)
{
    if (argv.empty())
        throw std::invalid_argument("Start: no program");
    std::vector<char*> args = Pointers(argv);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
    if (error != 0)
        Fail("cannot start " + argv[0], error);
    return pid;
}

int Stop(pid_t pid)
{
    // The pid cannot be reused before Reap collects it. This blocks until the child ends: 143 if
    // SIGTERM kills it, its own exit code if it handles the signal and exits.
    kill(pid, SIGTERM);
    return Reap(pid);
}

}  // namespace povray_test
