#include "fixture_files.h"

#include "format/vz_program_file.h"

#include <algorithm>
#include <fstream>

std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body) {
    VzHeader header{};
    header.magic = VZ_MAGIC;
    const char name[] = "PELMO TEST";
    for (std::size_t i = 0; i + 1 < sizeof name; ++i)
        header.name[i] = static_cast<uint8_t>(name[i]);
    header.type = type;
    header.startAddress = start;
    auto bytes = encodeVzHeader(header);
    std::vector<uint8_t> file(bytes.size() + body.size());
    std::copy(bytes.begin(), bytes.end(), file.begin());
    std::copy(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(bytes.size()));
    return file;
}

std::vector<uint8_t> keyMatrixProgram() {
    const std::vector<uint8_t> body = {
        0xF3,             // 8000 di
        0x3E, 0x08,       // 8001 ld a,08h
        0x32, 0x00, 0x68, // 8003 ld (6800h),a      graphics mode, colour set 0
        0x21, 0x00, 0x70, // 8006 ld hl,7000h
        0x01, 0x00, 0x08, // 8009 ld bc,0800h
        0x36, 0x00,       // 800C clear: ld (hl),0
        0x23,             // 800E inc hl
        0x0B,             // 800F dec bc
        0x78,             // 8010 ld a,b
        0xB1,             // 8011 or c
        0x20, 0xF8,       // 8012 jr nz,clear
        0x21, 0x00, 0x70, // 8014 ld hl,7000h
        0x06, 0x08,       // 8017 ld b,8
        0x36, 0xFF,       // 8019 fill: ld (hl),0FFh
        0x23,             // 801B inc hl
        0x10, 0xFB,       // 801C djnz fill
        0x21, 0x00, 0x70, // 801E loop: ld hl,7000h
        0x11, 0xFE, 0x68, // 8021 ld de,68FEh       A0 low: row 0
        0x06, 0x08,       // 8024 ld b,8
        0x1A,             // 8026 row: ld a,(de)
        0xA6,             // 8027 and (hl)
        0x77,             // 8028 ld (hl),a
        0x23,             // 8029 inc hl
        0x7B,             // 802A ld a,e
        0x07,             // 802B rlca              next row
        0x5F,             // 802C ld e,a
        0x10, 0xF7,       // 802D djnz row
        0x18, 0xED,       // 802F jr loop
    };
    return vzFile(TYPE_MACHINE_CODE, 0x8000, body);
}

std::vector<uint8_t> codeChartRom() {
    return {
        0xF3,             // 0000 di
        0x21, 0x00, 0x70, // 0001 ld hl,7000h
        0xAF,             // 0004 xor a
        0x77,             // 0005 fill: ld (hl),a
        0x23,             // 0006 inc hl
        0x3C,             // 0007 inc a
        0x4F,             // 0008 ld c,a
        0x7C,             // 0009 ld a,h
        0xFE, 0x72,       // 000A cp 72h
        0x79,             // 000C ld a,c
        0x20, 0xF6,       // 000D jr nz,fill
        0x18, 0xFE,       // 000F jr $
    };
}

std::vector<uint8_t> patternFont() {
    std::vector<uint8_t> font(3072);
    for (std::size_t i = 0; i < font.size(); ++i) {
        std::size_t glyph = i / 12, row = i % 12;
        font[i] = static_cast<uint8_t>(glyph * 7 + row * 29);
    }
    return font;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::vector<uint8_t> toneProgramBody() {
    return {0xF3, 0x3E, 0x01, 0x32, 0x00, 0x68, 0xEE, 0x21, 0x06, 200, 0x10, 0xFE, 0x18, 0xF5};
}
