// A copy whose offer lists exactly the given types, in that order: sets the
// selection through data-control, prints "offered" once the compositor has
// it, answers every request with TEXT and ends when another client takes the
// selection. wl-copy offers one type of its choosing; this one lists as many
// as a rich program does (an office suite offers a dozen and more).
// Usage: typed_copy TEXT TYPE...

#define _GNU_SOURCE

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

// Binds the seat and the data-control manager, builds a source from the command-line types and
// makes it the selection, then lives in the event loop. One state struct on main's stack is the
// user data of both listeners: on_global fills in the globals, on_send reads the text, and
// on_cancelled sets the flag that ends the loop. Callbacks run only while main is inside a
// roundtrip or dispatch, so the struct needs no locking.
struct state {
    struct wl_seat* seat;
    struct zwlr_data_control_manager_v1* manager;
    const char* text;
    int cancelled;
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

static void on_send(void* data, struct zwlr_data_control_source_v1* source, const char* type, int32_t fd)
{
    (void)source, (void)type;
    // Every type gets the same bytes, without the terminating NUL.
    const char* text = ((struct state*)data)->text;
    size_t left = strlen(text);
    // write may take fewer bytes than asked, so both move on together: with 10 left and 4 written,
    // the next call sends the last 6.
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
            break;
        text += n;
        left -= (size_t)n;
    }
    // The descriptor belongs to this handler, and the reader sees end of file only once it is
    // closed.
    close(fd);
}

static void on_cancelled(void* data, struct zwlr_data_control_source_v1* source)
{
    (void)source;
    ((struct state*)data)->cancelled = 1;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};
static const struct zwlr_data_control_source_v1_listener source_listener = {on_send, on_cancelled};

int main(int argc, char* argv[])
{
    if (argc < 3) {
        fprintf(stderr, "usage: typed_copy TEXT TYPE...\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "typed_copy: cannot connect to the Wayland display\n");
        return 1;
    }
    struct state s = {0};
    s.text = argv[1];
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    // The globals arrive as events during this roundtrip; before it both pointers are still NULL.
    wl_display_roundtrip(display);
    if (s.seat == NULL || s.manager == NULL) {
        fprintf(stderr, "typed_copy: no seat or no data-control\n");
        return 1;
    }
    struct zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    struct zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(s.manager);
    zwlr_data_control_source_v1_add_listener(source, &source_listener, &s);
    // The protocol wants all types offered before set_selection; a later offer is an error.
    for (int i = 2; i < argc; ++i)
        zwlr_data_control_source_v1_offer(source, argv[i]);
    zwlr_data_control_device_v1_set_selection(device, source);
    // set_selection is only queued until this sends it and waits for the compositor to process it.
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "typed_copy: the compositor hung up\n");
        return 1;
    }
    puts("offered");
    // Into a pipe stdout is block-buffered, so a waiting script would otherwise see nothing until
    // exit.
    fflush(stdout);
    // A lost connection also ends the loop, with status 0 as well.
    while (!s.cancelled && wl_display_dispatch(display) >= 0)
        continue;
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);
    zwlr_data_control_manager_v1_destroy(s.manager);
    wl_seat_destroy(s.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
