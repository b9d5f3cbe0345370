/* Prints the colour of points of a window as the X server holds them, one
 * RRGGBB per point, in the order given.
 * Usage: pixels WINDOW_ID X Y [X Y ...]   (coordinates inside the window). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0) {
        fprintf(stderr, "usage: pixels WINDOW_ID X Y [X Y ...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "pixels: cannot open display\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "pixels: no window %s\n", argv[1]);
        return 1;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "pixels: cannot read the window\n");
        return 1;
    }
    int status = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const int x = atoi(argv[i]);
        const int y = atoi(argv[i + 1]);
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) {
            fprintf(stderr, "pixels: (%d, %d) is outside the window\n", x, y);
            status = 1;
            continue;
        }
        const unsigned long p = XGetPixel(image, x, y);
        /* A TrueColor visual: the masks say where each channel sits. */
        const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
        unsigned channel[3];
        for (int c = 0; c < 3; ++c) {
            unsigned long m = masks[c];
            unsigned long v = p & m;
            while (m && !(m & 1)) {
                m >>= 1;
                v >>= 1;
            }
            channel[c] = m ? (unsigned)(v * 255 / m) : 0;
        }
        printf("%02x%02x%02x\n", channel[0], channel[1], channel[2]);
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
