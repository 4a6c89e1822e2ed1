/*
 * Writes each notice to stderr and passes it to the window's shower, or keeps the latest until
 * setNoticeShower delivers it; setting nullptr discards a kept one.
 */
#include "host/notices.h"

#include "host/desktop_host.h"

#include <cstdio>

void showNotice(const std::string& text) {
    std::fprintf(stderr, "pelmo: %s\n", text.c_str());
    if (desktop.notices.shower != nullptr)
        desktop.notices.shower(text);
    else
        desktop.notices.beforeWindow = text;
}

void setNoticeShower(void (*show)(const std::string& text)) {
    desktop.notices.shower = show;
    if (show != nullptr && !desktop.notices.beforeWindow.empty()) show(desktop.notices.beforeWindow);
    desktop.notices.beforeWindow.clear();
}
