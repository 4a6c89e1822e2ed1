#include "host/notices.h"

#include <cstdio>

namespace {

void (*noticeShower)(const std::string&) = nullptr;
std::string noticeBeforeWindow; // the last one; the status bar holds one line

} // namespace

void showNotice(const std::string& text) {
    std::fprintf(stderr, "pelmo: %s\n", text.c_str());
    if (noticeShower != nullptr)
        noticeShower(text);
    else
        noticeBeforeWindow = text;
}

void setNoticeShower(void (*show)(const std::string& text)) {
    noticeShower = show;
    if (show != nullptr && !noticeBeforeWindow.empty()) show(noticeBeforeWindow);
    noticeBeforeWindow.clear();
}
