// Notices to the user while the program runs: what a file, the settings or the running program
// should make known without ending the run (a warning, a trap, a missing device). Each is a line
// "pelmo: TEXT" on stderr and, in the window, the status bar's message too.
#pragma once

#include <string>

// Where notices go, in the desktop's record.
struct NoticeLine {
    void (*shower)(const std::string&) = nullptr;
    std::string beforeWindow; // the last one before a shower came; the status bar holds one line
};

void showNotice(const std::string& text);

// Where the window shows notices, from its creation to its end (nullptr: stderr only). A notice
// given before the window exists (the settings', a start state's) is shown once it is set.
void setNoticeShower(void (*show)(const std::string& text));
