#include "machine/basic_note.h"

#include "format/vz_program_file.h"
#include "machine/vz_machine.h"

namespace {

// 32 characters: one whole screen line, shown in the bottom one.
constexpr char BASIC_NOTE[] = "BASIC NEEDS THE VZ ROM VZROM.V20";
constexpr int SCREEN_COLUMNS = 32;
constexpr int BOTTOM_ROW = 15;

} // namespace

bool basicNeedsVzRom(const VzMachine& m, const uint8_t* file, std::size_t size) {
    return m.romTrap.armed && size >= VZ_HEADER_SIZE && parseVzHeader(file).type == TYPE_BASIC;
}

// In inverse video, so that it stands out from what the program or the monitor shows. The
// screen codes 0-63 are the characters 0x40-0x5F and 0x20-0x3F; 64 on, the same inverted.
void showBasicNote(VzMachine& m) {
    for (int column = 0; column < SCREEN_COLUMNS && BASIC_NOTE[column] != '\0'; ++column)
        videoRam(m)[BOTTOM_ROW * SCREEN_COLUMNS + column] =
            static_cast<uint8_t>((BASIC_NOTE[column] & 0x3F) | 0x40);
}
