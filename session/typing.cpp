/*
 * Types a text one key at a time, called once per frame: a key is held down for some frames, then
 * no key for some, before the next character.
 */
#include "session/typing.h"

#include "machine/key_legend.h"
#include "session/keyboard_source.h"

void startTyping(TypingFeed& feed, const std::string& text) {
    feed.text = text;
    feed.next = 0;
    feed.framesLeft = 0;
    feed.keyDown = false;
}

void advanceTyping(TypingFeed& feed, KeyboardSource& source) {
    if (feed.framesLeft == 0) {
        source.typedKey = 0;
        source.typedShift = false;
        if (feed.keyDown) {
            feed.keyDown = false;
            feed.framesLeft = TYPED_KEY_UP_FRAMES;
        } else {
            KeyStroke stroke{};
            // Characters without a key were refused when the text was given; skip any left.
            while (feed.next < feed.text.size() && !keyStrokeFor(feed.text[feed.next], stroke))
                ++feed.next;
            // Returning before the countdown below keeps framesLeft at 0, so a finished feed stays
            // finished.
            if (feed.next == feed.text.size()) return;
            ++feed.next;
            source.typedKey = stroke.key;
            source.typedShift = stroke.shift;
            feed.keyDown = true;
            feed.framesLeft = TYPED_KEY_DOWN_FRAMES;
        }
    }
    --feed.framesLeft;
}

bool typingFinished(const TypingFeed& feed) {
    // The text's end alone is not enough: next moves past the last character as its key goes down.
    return feed.next == feed.text.size() && !feed.keyDown && feed.framesLeft == 0;
}
