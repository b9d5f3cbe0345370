// A requestor that never reads: asks the current selection for TYPE into a
// pipe whose read end it holds but never reads, prints "asked" once the
// compositor has passed the request on, and waits to be killed. Stands in for
// a hung client pasting; no packaged tool pastes without reading.
// Usage: idle_reader TYPE

#define _POSIX_C_SOURCE 200809L

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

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

int main(int argc, char* argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: idle_reader TYPE\n");
        return 2;
    }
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
    int fds[2];
    if (pipe(fds) != 0) {
        perror("idle_reader: pipe");
        return 1;
    }
    zwlr_data_control_offer_v1_receive(s.selection, argv[1], fds[1]);
    close(fds[1]);
    wl_display_roundtrip(display);
    puts("asked");
    fflush(stdout);
    // Holds fds[0] unread; the connection stays open too.
    pause();
    return 0;
}
