// The text form of a key-matrix picture: the eight keyboard row bytes that keyMatrixProgram
// draws into the first display row, and the keys they show down, so that a reviewer can read a
// golden image of key states without looking at pixels.
#pragma once

#include "png_image.h"

#include <string>

// A comment line, then one line per row, e.g. "row 2: 0x1B  down: V Z SHIFT"; an empty string when the
// picture's first eight cells are not graphics bytes of colour set 0.
std::string keyRowsText(const PixelImage& picture);
