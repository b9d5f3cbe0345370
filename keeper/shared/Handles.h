#pragma once
// Owning handles for xcb replies and file descriptors, and standard streams
// let go to /dev/null; shared by the keepers, the program's side of the
// hand-over (HandOver.cpp) and tests.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace keeper {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// An xcb reply or event, which xcb allocates with malloc.
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~Fd() { Reset(); }

    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Points standard stream `fd` at /dev/null, so that whatever it was is
// released.
inline void ToDevNull(int fd)
{
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    dup2(null, fd);
    if (null != fd)
        close(null);
}

}  // namespace keeper
