// Build-time tool: turns the assembled open ROM and the text art of the open character
// generator into a C++ source that embeds both images.
//
//   pelmo_rom_embed ROM.bin FONT.txt OUT.cpp
//
// The ROM must be exactly 16384 bytes. The font art holds glyphs 0-63 in order; the tool
// derives codes 64-127 (the same glyphs inverted) and 128-255 (the semigraphic blocks) and
// writes the 3072 bytes in the layout of "vz200.fnt": 12 bytes per glyph, byte k pixel row k,
// bit j the pixel in column j from the left.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t ROM_BYTES = 16384;
constexpr int GLYPH_ROWS = 12;
constexpr int GLYPH_COLUMNS = 8;
constexpr int DRAWN_GLYPHS = 64;
constexpr std::size_t FONT_BYTES = 256 * GLYPH_ROWS;

using FontBytes = std::array<uint8_t, FONT_BYTES>;

bool fail(const std::string& message) {
    std::fprintf(stderr, "pelmo_rom_embed: %s\n", message.c_str());
    return false;
}

bool readRom(const std::string& path, std::vector<uint8_t>& rom) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(path + ": cannot be opened");
    rom.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (rom.size() != ROM_BYTES) {
        return fail(path + ": the ROM image is " + std::to_string(rom.size()) + " bytes, not " +
                    std::to_string(ROM_BYTES));
    }
    return true;
}

// Reads the glyph art: "glyph CODE NAME" headers, each followed by 12 rows of 8 characters
// ('#' lit, '.' unlit). Blank lines and lines starting with "//" are skipped.
bool readFontArt(const std::string& path, FontBytes& font) {
    std::ifstream file(path);
    if (!file) return fail(path + ": cannot be opened");
    std::string line;
    int lineNumber = 0;
    int glyph = -1;
    int row = GLYPH_ROWS;
    auto where = [&] { return path + ":" + std::to_string(lineNumber) + ": "; };
    while (std::getline(file, line)) {
        ++lineNumber;
        if (row < GLYPH_ROWS) {
            if (line.size() != GLYPH_COLUMNS) return fail(where() + "a glyph row must be 8 pixels wide");
            uint8_t bits = 0;
            for (int column = 0; column < GLYPH_COLUMNS; ++column) {
                if (line[column] == '#') {
                    bits = static_cast<uint8_t>(bits | 1u << column);
                } else if (line[column] != '.') {
                    return fail(where() + "pixels are '#' or '.'");
                }
            }
            font[glyph * GLYPH_ROWS + row++] = bits;
            continue;
        }
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::istringstream header(line);
        std::string word;
        int code = -1;
        if (!(header >> word >> code) || word != "glyph")
            return fail(where() + "expected \"glyph CODE NAME\"");
        if (code != glyph + 1 || code >= DRAWN_GLYPHS) {
            return fail(where() + "glyph " + std::to_string(code) + " out of order, expected " +
                        std::to_string(glyph + 1));
        }
        glyph = code;
        row = 0;
    }
    if (row < GLYPH_ROWS) return fail(path + ": glyph " + std::to_string(glyph) + " has fewer than 12 rows");
    if (glyph != DRAWN_GLYPHS - 1) {
        return fail(path + ": " + std::to_string(glyph + 1) + " glyphs drawn, expected " +
                    std::to_string(DRAWN_GLYPHS));
    }
    return true;
}

// Codes 64-127 invert codes 0-63. In codes 128-255 the low four bits light the quarters of the
// cell: bit 3 top left, bit 2 top right, bit 1 bottom left, bit 0 bottom right (rows 0-5 are
// the top half, columns 0-3 the left half).
void deriveGlyphs(FontBytes& font) {
    for (int i = 0; i < DRAWN_GLYPHS * GLYPH_ROWS; ++i) {
        font[DRAWN_GLYPHS * GLYPH_ROWS + i] = static_cast<uint8_t>(~font[i]);
    }
    for (int code = 128; code < 256; ++code) {
        const uint8_t top = static_cast<uint8_t>((code & 8 ? 0x0F : 0) | (code & 4 ? 0xF0 : 0));
        const uint8_t bottom = static_cast<uint8_t>((code & 2 ? 0x0F : 0) | (code & 1 ? 0xF0 : 0));
        for (int row = 0; row < GLYPH_ROWS; ++row) {
            font[code * GLYPH_ROWS + row] = row < GLYPH_ROWS / 2 ? top : bottom;
        }
    }
}

void writeArray(std::ostream& out, const char* name, const uint8_t* bytes, std::size_t size) {
    out << "constexpr uint8_t " << name << "[" << size << "] = {";
    for (std::size_t i = 0; i < size; ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ",";
    }
    out << "\n};\n\n";
}

bool writeSource(const std::string& path, const std::vector<uint8_t>& rom, const FontBytes& font) {
    std::ostringstream out;
    out << "// Generated at build time by pelmo_rom_embed from rom/open_rom.asm and rom/open_font.txt.\n"
        << "#include \"rom/open_images.h\"\n\nnamespace {\n\n";
    writeArray(out, "romImage", rom.data(), rom.size());
    writeArray(out, "fontImage", font.data(), font.size());
    out << "} // namespace\n\n"
        << "std::span<const uint8_t> openRomImage() { return romImage; }\n"
        << "std::span<const uint8_t> openFontImage() { return fontImage; }\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) return fail(path + ": cannot be written");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pelmo_rom_embed ROM.bin FONT.txt OUT.cpp\n");
        return 2;
    }
    std::vector<uint8_t> rom;
    FontBytes font{};
    if (!readRom(argv[1], rom) || !readFontArt(argv[2], font)) return 1;
    deriveGlyphs(font);
    return writeSource(argv[3], rom, font) ? 0 : 1;
}
