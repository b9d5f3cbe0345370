// A Wayland selection that serves its text badly, for the picker's clipboard
// read to be tried against: sets the selection through data-control offering
// text/plain;charset=utf-8 and text/plain, prints "offered" once the
// compositor has it, and ends when another client takes the selection or
// after a minute.
// Usage: hostile_source MANNER
//   silent   keeps every requestor's pipe open and writes nothing
//   trickle  writes one byte every 300 ms to each requestor, without end
//   huge     writes 100 MB to each requestor as fast as it reads, then ends
//            its pipe

#define _GNU_SOURCE

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Slots are not reused after a pipe ends, so this limits the requests served in a whole run, not
// those open at once.
#define MAX_PIPES 16
#define HUGE_BYTES (100L << 20)
#define TRICKLE_MS 300
#define LIFETIME_MS 60000

enum manner { SILENT, TRICKLE, HUGE };

// fd is -1 once the pipe has ended; sent is counted only for HUGE.
struct pipe_end {
    int fd;
    long sent;
};

struct state {
    struct wl_seat* seat;
    struct zwlr_data_control_manager_v1* manager;
    enum manner manner;
    struct pipe_end pipes[MAX_PIPES];
    int count;
    int cancelled;
};

// Monotonic, so that setting the system clock does not shift the ticks or the lifetime.
static long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)version;
    struct state* s = data;
    // Keeps the first seat announced and ignores later ones.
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

// Only kept: what is written, and when, is the main loop's.
static void on_send(void* data, struct zwlr_data_control_source_v1* source, const char* type, int32_t fd)
{
    (void)source, (void)type;
    struct state* s = data;
    // The seventeenth request gets its pipe closed at once, so its reader sees an empty text.
    if (s->count == MAX_PIPES) {
        close(fd);
        return;
    }
    // Without O_NONBLOCK a full pipe would block write() and with it the loop that reads Wayland
    // events.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    s->pipes[s->count].fd = fd;
    s->pipes[s->count].sent = 0;
    s->count++;
}

static void on_cancelled(void* data, struct zwlr_data_control_source_v1* source)
{
    (void)source;
    ((struct state*)data)->cancelled = 1;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};
static const struct zwlr_data_control_source_v1_listener source_listener = {on_send, on_cancelled};

// Can be called again on an ended pipe, as the final sweep in main does.
static void end_pipe(struct pipe_end* end)
{
    if (end->fd >= 0)
        close(end->fd);
    end->fd = -1;
}

// Writes what the manner allows now to every open pipe.
static void write_pipes(struct state* s, int tick)
{
    // Static, so it is zero-filled: the huge text consists of NUL bytes.
    static char block[65536];
    for (int i = 0; i < s->count; ++i) {
        struct pipe_end* end = &s->pipes[i];
        if (end->fd < 0)
            continue;
        // SILENT matches neither branch, nor does TRICKLE between ticks, so nothing is written
        // then.
        if (s->manner == TRICKLE && tick) {
            if (write(end->fd, "x", 1) < 0 && errno != EAGAIN)
                end_pipe(end);
        } else if (s->manner == HUGE) {
            // Writes until the pipe is full or the total is reached. If every write takes a whole
            // block, 104857600 bytes are 1600 blocks; a partial write just adds what it took.
            for (;;) {
                const long left = HUGE_BYTES - end->sent;
                if (left <= 0) {
                    end_pipe(end);
                    break;
                }
                const ssize_t n = write(end->fd, block, left < (long)sizeof block ? (size_t)left : sizeof block);
                if (n <= 0) {
                    // EAGAIN only means the pipe is full, so it stays open for the next round.
                    // Other errors, such as EPIPE from a reader that left, end it.
                    if (n < 0 && errno != EAGAIN)
                        end_pipe(end);
                    break;
                }
                end->sent += n;
            }
        }
    }
}

int main(int argc, char* argv[])
{
    struct state s = {0};
    if (argc == 2 && strcmp(argv[1], "silent") == 0) {
        s.manner = SILENT;
    } else if (argc == 2 && strcmp(argv[1], "trickle") == 0) {
        s.manner = TRICKLE;
    } else if (argc == 2 && strcmp(argv[1], "huge") == 0) {
        s.manner = HUGE;
    } else {
        fprintf(stderr, "usage: hostile_source silent|trickle|huge\n");
        return 2;
    }
    // A reader that gives up closes its end.
    signal(SIGPIPE, SIG_IGN);
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "hostile_source: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    // The globals arrive during this round trip, so seat and manager can be checked only after it.
    wl_display_roundtrip(display);
    if (s.seat == NULL || s.manager == NULL) {
        fprintf(stderr, "hostile_source: no seat or no data-control\n");
        return 1;
    }
    struct zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    struct zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(s.manager);
    zwlr_data_control_source_v1_add_listener(source, &source_listener, &s);
    zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
    zwlr_data_control_source_v1_offer(source, "text/plain");
    zwlr_data_control_device_v1_set_selection(device, source);
    // When this returns the compositor has handled the selection request, which is what "offered"
    // announces.
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "hostile_source: the compositor hung up\n");
        return 1;
    }
    puts("offered");
    // Stdout is fully buffered when it is a pipe, so without the flush a waiting parent would not
    // see the line.
    fflush(stdout);

    const long end = now_ms() + LIFETIME_MS;
    long next_tick = now_ms() + TRICKLE_MS;
    while (!s.cancelled && now_ms() < end) {
        // prepare_read refuses while events are still queued, so those are dispatched first. Once
        // it succeeds, it must be matched by a read or a cancel, as done below.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        // Requests still in the buffer have to leave before the wait in poll().
        wl_display_flush(display);
        struct pollfd polled[1 + MAX_PIPES];
        int n = 0;
        // The display must stay in slot 0, where its revents are checked. Pipes are polled only
        // for HUGE, the one manner that waits for room.
        polled[n++] = (struct pollfd) {wl_display_get_fd(display), POLLIN, 0};
        for (int i = 0; i < s.count; ++i)
            if (s.manner == HUGE && s.pipes[i].fd >= 0)
                polled[n++] = (struct pollfd) {s.pipes[i].fd, POLLOUT, 0};
        // The 20 ms limit brings the loop round without any event, to check the tick, the lifetime
        // and the pipes.
        const int ready = poll(polled, (nfds_t)n, 20);
        if (ready > 0 && (polled[0].revents & POLLIN)) {
            if (wl_display_read_events(display) < 0)
                break;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            break;
        // The next tick is counted from now rather than from the missed time, so a delay does not
        // cause a burst of bytes.
        const int tick = now_ms() >= next_tick;
        if (tick)
            next_tick = now_ms() + TRICKLE_MS;
        write_pipes(&s, tick);
    }
    // Closing gives readers still waiting their end of file.
    for (int i = 0; i < s.count; ++i)
        end_pipe(&s.pipes[i]);
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);
    zwlr_data_control_manager_v1_destroy(s.manager);
    wl_seat_destroy(s.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
