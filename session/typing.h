// The typing feed: types a text on the emulated keyboard, one key at a time, through the
// keyboard source. Each key is held for a few frames and let go for a few, so that the system
// ROM's keyboard routine sees every press and every release.
#pragma once

#include <cstddef>
#include <string>

struct KeyboardSource;

constexpr int TYPED_KEY_DOWN_FRAMES = 3;
constexpr int TYPED_KEY_UP_FRAMES = 3;

struct TypingFeed {
    std::string text;     // characters with a key in the VZ legend; '\n' is RETURN
    std::size_t next = 0; // index of the next character to press
    int framesLeft = 0;   // frames the current press or pause still lasts
    bool keyDown = false;
};

void startTyping(TypingFeed& feed, const std::string& text);
// Once per scanned frame, before the scan: sets the key the feed holds down for that frame.
void advanceTyping(TypingFeed& feed, KeyboardSource& source);
bool typingFinished(const TypingFeed& feed);
