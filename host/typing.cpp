/*
 * Plays a text into keyboardSource as timed presses and releases. startTyping rewinds the feed,
 * then one advanceTyping per frame moves it on until typingFinished.
 */
#include "host/typing.h"

#include "host/keyboard_source.h"
#include "machine/key_legend.h"

void startTyping(TypingFeed& feed, const std::string& text) {
    feed.text = text;
    feed.next = 0;
    feed.framesLeft = 0;
    feed.keyDown = false;
}

void advanceTyping(TypingFeed& feed) {
    // A new step begins only when the last has run out. A key is down in frames 1 to 3 and up in 4
    // to 6, and the next goes down in frame 7.
    if (feed.framesLeft == 0) {
        keyboardSource.typedKey = 0;
        keyboardSource.typedShift = false;
        if (feed.keyDown) {
            feed.keyDown = false;
            feed.framesLeft = TYPED_KEY_UP_FRAMES;
        } else {
            KeyStroke stroke{};
            // Characters without a key were refused when the text was given; skip any left.
            while (feed.next < feed.text.size() && !keyStrokeFor(feed.text[feed.next], stroke))
                ++feed.next;
            // Returns before the decrement, so framesLeft stays 0 and typingFinished holds.
            if (feed.next == feed.text.size()) return;
            ++feed.next;
            keyboardSource.typedKey = stroke.key;
            keyboardSource.typedShift = stroke.shift;
            feed.keyDown = true;
            feed.framesLeft = TYPED_KEY_DOWN_FRAMES;
        }
    }
    --feed.framesLeft;
}

bool typingFinished(const TypingFeed& feed) {
    return feed.next == feed.text.size() && !feed.keyDown && feed.framesLeft == 0;
}
