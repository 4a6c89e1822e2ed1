#pragma once

#include <cstdint>

// Which VZ key, and whether SHIFT with it, types a character. The VZ keyboard has capital
// letters, digits, SPACE and RETURN, and the symbols printed above its keys, reached with SHIFT:
//
//   1 !  2 "  3 #  4 $  5 %  6 &  7 '  8 (  9 )  0 @  - =
//   ; +  : *  , <  . >  O [  P ]  K /  L ?  M \  N ^
//
// The ":" key sits where the US layout has the apostrophe (DIK_APOSTROPHE). Lower-case letters
// type the same keys as capitals; RETURN is '\n'.
struct KeyStroke {
    uint8_t key; // DIK_* scan code of the key
    bool shift;  // SHIFT held with it
};

// False when the VZ keyboard has no key for the character.
bool keyStrokeFor(char character, KeyStroke& stroke);
