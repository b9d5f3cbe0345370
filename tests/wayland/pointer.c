// Moves and clicks a pointer in a Wayland session through wlroots' virtual
// pointer protocol (sway, Hyprland, river): the compositor sees it as a real
// pointer, so clients get ordinary enter, motion and button events. Debian has
// no command-line tool for it.
// Usage: pointer ACTION...   where ACTION is one of
//   move X Y                  output coordinates of the (single) output
//   press|release|click [left|right|middle]
//   wait MS
//   hold                      print "ready" and keep the pointer until killed
// Each action reaches the compositor before the next one is sent.
//
// A session should have one pointer held from its start (scripts/with-sway
// -pointer): when the seat's last pointer goes, clients drop theirs and bind a
// new one when the next appears, missing the first events meanwhile, and
// sway 1.7 crashes when a client then asks for relative motion of its old one.

#define _POSIX_C_SOURCE 200809L

#include "virtual-pointer-client.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct state {
    struct wl_output* output;
    struct zwlr_virtual_pointer_manager_v1* manager;
    int width;
    int height;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)version;
    struct state* s = data;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        s->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_output_interface.name) == 0 && s->output == NULL) {
        s->output = wl_registry_bind(registry, name, &wl_output_interface, 1);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void on_geometry(void* data, struct wl_output* output, int32_t x, int32_t y, int32_t mm_width, int32_t mm_height,
                        int32_t subpixel, const char* make, const char* model, int32_t transform)
{
    (void)data, (void)output, (void)x, (void)y, (void)mm_width, (void)mm_height, (void)subpixel, (void)make,
        (void)model, (void)transform;
}

static void on_mode(void* data, struct wl_output* output, uint32_t flags, int32_t width, int32_t height,
                    int32_t refresh)
{
    (void)output, (void)refresh;
    struct state* s = data;
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        s->width = width;
        s->height = height;
    }
}

static const struct wl_output_listener output_listener = {.geometry = on_geometry, .mode = on_mode};

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)((uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u);
}

static int button_code(const char* name, uint32_t* code)
{
    static const struct {
        const char* name;
        uint32_t code;
    } buttons[] = {{"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};
    for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; ++i) {
        if (strcmp(name, buttons[i].name) == 0) {
            *code = buttons[i].code;
            return 1;
        }
    }
    return 0;
}

static int number(const char* text, long* value)
{
    char* end = NULL;
    *value = strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= 0;
}

static int usage(void)
{
    fprintf(stderr, "usage: pointer {move X Y | press|release|click [left|right|middle] | wait MS | hold}...\n");
    return 2;
}

int main(int argc, char* argv[])
{
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "pointer: cannot connect to the Wayland display\n");
        return 1;
    }
    struct state s = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    wl_display_roundtrip(display);
    if (s.manager == NULL || s.output == NULL) {
        fprintf(stderr, "pointer: the compositor offers no virtual pointer or no output\n");
        return 1;
    }
    wl_output_add_listener(s.output, &output_listener, &s);
    wl_display_roundtrip(display);
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.manager, NULL);

    int status = 0;
    for (int i = 1; i < argc && status == 0; ++i) {
        const char* action = argv[i];
        uint32_t button = BTN_LEFT;
        long x = 0;
        long y = 0;
        if (strcmp(action, "move") == 0) {
            if (i + 2 >= argc || !number(argv[i + 1], &x) || !number(argv[i + 2], &y) || x >= s.width ||
                y >= s.height) {
                status = usage();
                break;
            }
            i += 2;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, (uint32_t)s.width,
                                                    (uint32_t)s.height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (strcmp(action, "press") == 0 || strcmp(action, "release") == 0 || strcmp(action, "click") == 0) {
            if (i + 1 < argc && button_code(argv[i + 1], &button)) {
                ++i;
            }
            if (strcmp(action, "release") != 0) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            if (strcmp(action, "press") != 0) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (strcmp(action, "hold") == 0) {
            if (wl_display_roundtrip(display) < 0) {
                break;
            }
            puts("ready");
            fflush(stdout);
            while (wl_display_dispatch(display) >= 0) {}
            status = 1;
        } else if (strcmp(action, "wait") == 0) {
            if (i + 1 >= argc || !number(argv[i + 1], &x)) {
                status = usage();
                break;
            }
            ++i;
            struct timespec pause = {x / 1000, (x % 1000) * 1000000};
            nanosleep(&pause, NULL);
        } else {
            status = usage();
            break;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "pointer: lost the Wayland display\n");
            status = 1;
        }
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(s.manager);
    wl_output_destroy(s.output);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
