/*
 * Sends the close request over a short-lived connection of its own; the program that owns the
 * window decides what to do with it.
 */
#include "x11_close.h"

#include <X11/Xlib.h>
#include <cstdlib>

bool requestWindowClose(const std::string& display, const std::string& windowId) {
    char* end = nullptr;
    unsigned long window = std::strtoul(windowId.c_str(), &end, 10);
    if (end == windowId.c_str()) return false;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. A nonzero
    // status means it was sent, not that the window closed.
    Status sent = XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
    XCloseDisplay(connection);
    return sent != 0;
}
