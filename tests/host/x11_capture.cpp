/*
 * Copies an X window's pixels from the server into a PixelImage. captureWindow() opens its own
 * connection, fetches the contents with its own error handler in place, and converts each pixel
 * with channel() by the image's colour masks. Every way out after the connection is opened closes
 * it again.
 */
#include "x11_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

namespace {

// An 8-bit channel from a pixel value and its visual's mask (e.g. 0xFF0000 for red).
uint32_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest set bit, so the loop below would never end.
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask >> shift & 1) == 0)
        ++shift;
    // The channel's largest value, which scales narrower channels to 0..255: mask 0xF800 gives
    // shift 11 and top 31, so 31 becomes 255 and 16 becomes 131.
    const unsigned long top = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

// Xlib's default handler ends the process on a protocol error (a window that is gone); the
// capture fails instead.
bool protocolErrorSeen = false;
int noteProtocolError(Display*, XErrorEvent*) {
    protocolErrorSeen = true;
    return 0;
}

} // namespace

bool captureWindow(const std::string& display, const std::string& windowId, PixelImage& image,
                   std::string& error) {
    char* end = nullptr;
    const unsigned long window = std::strtoul(windowId.c_str(), &end, 10);
    if (end == windowId.c_str()) {
        error = "not a window id: '" + windowId + "'";
        return false;
    }
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot open display " + display;
        return false;
    }
    // The flag outlives the call, so an error from an earlier capture would otherwise fail this
    // one.
    protocolErrorSeen = false;
    const XErrorHandler previous = XSetErrorHandler(noteProtocolError);
    XWindowAttributes attributes{};
    XImage* contents = nullptr;
    if (XGetWindowAttributes(connection, window, &attributes) != 0 && attributes.visual->c_class == TrueColor)
        contents = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // Errors arrive asynchronously. This waits until the server has answered everything, so that
    // they reach the handler above and not the restored one.
    XSync(connection, False);
    XSetErrorHandler(previous);
    if (contents == nullptr || protocolErrorSeen) {
        if (contents != nullptr) XDestroyImage(contents);
        XCloseDisplay(connection);
        error = "cannot read window " + windowId + " (not a TrueColor window, or gone)";
        return false;
    }
    image.width = contents->width;
    image.height = contents->height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(contents, x, y);
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                0xFF000000u | channel(pixel, contents->red_mask) << 16 |
                channel(pixel, contents->green_mask) << 8 | channel(pixel, contents->blue_mask);
        }
    }
    XDestroyImage(contents);
    XCloseDisplay(connection);
    return true;
}
