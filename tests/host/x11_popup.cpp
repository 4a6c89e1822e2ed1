#include "x11_popup.h"

#include <X11/Xlib.h>

namespace {

// A window that goes between the query and the look at it is a protocol error, which Xlib's
// default handler ends the process on: such a window is simply not shown.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

bool popupShown(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    const auto previousHandler = XSetErrorHandler(ignoreProtocolError);
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes{};
            shown = XGetWindowAttributes(connection, children[i], &attributes) != 0 &&
                    attributes.override_redirect && attributes.map_state == IsViewable;
        }
        if (children != nullptr) XFree(children);
    }
    XSync(connection, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(connection);
    return shown;
}
