// Requestors that never read: asks the current selection COUNT times for TYPE,
// each time into a pipe of its own whose read end it holds but never reads,
// prints "asked" once the compositor has passed every request on, and waits
// to be killed. Stands in for hung clients pasting; no packaged tool pastes
// without reading.
// On SIGUSR1 it prints one line with a word per pipe, in the order asked:
// "empty" once the writer let go of it without writing a byte, "closed" once
// it let go after writing, "full" while it holds a pipe that takes no more,
// "open" while it holds one with room.
// Usage: idle_reader TYPE [COUNT]   (COUNT 1 by default)

#define _GNU_SOURCE

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

// Requests sent in one message, each with its descriptor: the most
// libwayland passes at once, as from many requestors asking together.
enum { kBatch = 28 };

struct state {
    struct wl_seat* seat;
    struct zwlr_data_control_manager_v1* manager;
    struct zwlr_data_control_offer_v1* selection;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)version;
    struct state* s = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && s->seat == NULL) {
        s->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        s->manager = wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static void on_data_offer(void* data, struct zwlr_data_control_device_v1* device,
                          struct zwlr_data_control_offer_v1* offer)
{
    (void)data, (void)device, (void)offer;
}

static void on_selection(void* data, struct zwlr_data_control_device_v1* device,
                         struct zwlr_data_control_offer_v1* offer)
{
    (void)device;
    ((struct state*)data)->selection = offer;
}

static void on_finished(void* data, struct zwlr_data_control_device_v1* device) { (void)data, (void)device; }

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};
static const struct zwlr_data_control_device_v1_listener device_listener = {on_data_offer, on_selection, on_finished};

// Sends what is queued, waiting while the socket is full: libwayland gives up
// on a connection whose buffer it cannot empty.
static int flush_all(struct wl_display* display)
{
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN)
            return -1;
        struct pollfd writable = {wl_display_get_fd(display), POLLOUT, 0};
        if (poll(&writable, 1, -1) < 0 && errno != EINTR)
            return -1;
    }
    return 0;
}

static const char* pipe_state(int fd)
{
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0)
        return "unknown";
    struct pollfd hangup = {fd, 0, 0};
    if (poll(&hangup, 1, 0) > 0 && (hangup.revents & POLLHUP))
        return waiting > 0 ? "closed" : "empty";
    const int size = fcntl(fd, F_GETPIPE_SZ);
    return size > 0 && waiting >= size ? "full" : "open";
}

int main(int argc, char* argv[])
{
    const long count = argc == 3 ? strtol(argv[2], NULL, 10) : 1;
    if (argc < 2 || argc > 3 || count < 1 || count > 100000) {
        fprintf(stderr, "usage: idle_reader TYPE [COUNT]\n");
        return 2;
    }
    // One read end per request stays open.
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < (rlim_t)count + 64) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    int* held = calloc((size_t)count, sizeof *held);
    if (held == NULL)
        return 1;
    // SIGUSR1 is taken by sigwait below, from "asked" on.
    sigset_t report;
    sigemptyset(&report);
    sigaddset(&report, SIGUSR1);
    sigprocmask(SIG_BLOCK, &report, NULL);

    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "idle_reader: cannot connect to the Wayland display\n");
        return 1;
    }
    struct state s = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    wl_display_roundtrip(display);
    if (s.seat == NULL || s.manager == NULL) {
        fprintf(stderr, "idle_reader: no seat or no data-control\n");
        return 1;
    }
    struct zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    zwlr_data_control_device_v1_add_listener(device, &device_listener, &s);
    wl_display_roundtrip(display);
    if (s.selection == NULL) {
        fprintf(stderr, "idle_reader: nothing is selected\n");
        return 1;
    }
    for (long i = 0; i < count; ++i) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            perror("idle_reader: pipe");
            return 1;
        }
        zwlr_data_control_offer_v1_receive(s.selection, argv[1], fds[1]);
        close(fds[1]);
        held[i] = fds[0];
        if ((i + 1) % kBatch != 0 && i + 1 != count)
            continue;
        if (flush_all(display) != 0) {
            fprintf(stderr, "idle_reader: the compositor hung up\n");
            return 1;
        }
    }
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "idle_reader: the compositor hung up\n");
        return 1;
    }
    puts("asked");
    fflush(stdout);
    // Holds every read end unread; the connection stays open too.
    for (;;) {
        int signal = 0;
        if (sigwait(&report, &signal) != 0)
            continue;
        for (long i = 0; i < count; ++i)
            printf(i == 0 ? "%s" : " %s", pipe_state(held[i]));
        putchar('\n');
        fflush(stdout);
    }
}
