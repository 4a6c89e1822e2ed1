#include "key_rows_text.h"

#include <cstdio>

namespace {

// The VZ keyboard matrix as the machine's documentation draws it: per row, the key of bit 5
// first, "-" for a bit with no key.
constexpr const char* MATRIX[8][6] = {
    {"R", "Q", "E", "-", "W", "T"},      {"F", "A", "D", "CTRL", "S", "G"},
    {"V", "Z", "C", "SHIFT", "X", "B"},  {"4", "1", "3", "-", "2", "5"},
    {"M", "SPACE", ",", "-", ".", "N"},  {"7", "0", "8", "-", "9", "6"},
    {"U", "P", "I", "RETURN", "O", "Y"}, {"J", ";", "K", ":", "L", "H"},
};

// Graphics colour set 0: the colour of each two-bit point value, as frame pixels.
constexpr uint32_t POINT_PIXELS[4] = {0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF0000};

// Byte u of the top display row: four points of 2 x 3 pixels from (32 + 8u, 24), bits 7-6 first.
bool rowByte(const PixelImage& picture, int u, int& byte) {
    byte = 0;
    for (int q = 0; q < 4; ++q) {
        const uint32_t pixel =
            picture.pixels[static_cast<std::size_t>(24) * picture.width + 32 + 8 * u + 2 * q];
        int value = 0;
        while (value < 4 && POINT_PIXELS[value] != pixel)
            ++value;
        if (value == 4) return false;
        byte = byte << 2 | value;
    }
    return true;
}

} // namespace

std::string keyRowsText(const PixelImage& picture) {
    if (picture.width != 320 || picture.height != 240) return {};
    std::string text =
        "# The eight keyboard rows as keys.vz draws them; a 0 in bits 5-0 is a key held down\n";
    for (int row = 0; row < 8; ++row) {
        int byte = 0;
        if (!rowByte(picture, row, byte)) return {};
        char line[32];
        std::snprintf(line, sizeof line, "row %d: 0x%02X  down:", row, byte);
        text += line;
        bool any = false;
        for (int column = 0; column < 6; ++column) {
            if ((byte >> (5 - column) & 1) != 0 || MATRIX[row][column][0] == '-') continue;
            text += std::string(" ") + MATRIX[row][column];
            any = true;
        }
        text += any ? "\n" : " none\n";
    }
    return text;
}
