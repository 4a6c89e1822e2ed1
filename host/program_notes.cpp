#include "host/program_notes.h"

#include "format/vz_program_file.h"
#include "host/frame_loop.h"
#include "tape/vz_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// 32 characters: one whole screen line, shown in the bottom one.
constexpr char BASIC_NOTE[] = "BASIC NEEDS THE VZ ROM VZROM.V20";
constexpr int SCREEN_COLUMNS = 32;
constexpr int BOTTOM_ROW = 15;

// In inverse video, so that it stands out from what the program or the monitor shows. The
// screen codes 0-63 are the characters 0x40-0x5F and 0x20-0x3F; 64 on, the same inverted.
void showOnScreen(const char* text) {
    for (int column = 0; column < SCREEN_COLUMNS && text[column] != '\0'; ++column)
        videoRam(hostMachine)[BOTTOM_ROW * SCREEN_COLUMNS + column] =
            static_cast<uint8_t>((text[column] & 0x3F) | 0x40);
}

} // namespace

void reportLoadedProgram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string& warning : tape::vzFileWarnings(file.data(), file.size()))
        std::fprintf(stderr, "pelmo: %s: %s\n", path.c_str(), warning.c_str());
    if (file.size() >= VZ_HEADER_SIZE && parseVzHeader(file.data()).type == TYPE_BASIC &&
        hostMachine.romTrap.armed) {
        std::fprintf(stderr, "pelmo: %s: a BASIC program needs the VZ ROM; supply vzrom.v20 (see README)\n",
                     path.c_str());
        showOnScreen(BASIC_NOTE);
    }
}
