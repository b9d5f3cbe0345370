#pragma once
// Owning handles for xcb replies and file descriptors, shared by the keeper,
// the program's side of the hand-over (HandOver.cpp) and tests.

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

}  // namespace keeper
