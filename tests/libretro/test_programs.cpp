#include "test_programs.h"

#include "format/record_type.h"
#include "format/vz_program_file.h"

#include <cstring>

std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body) {
    VzHeader header{VZ_MAGIC_ZERO, {}, type, start};
    std::memcpy(header.name.data(), "PROBE", 5);
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(head.begin(), head.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> probeProgram() {
    const std::vector<uint8_t> body = {
        0xF3,             // 8000 di
        0x0E, 0x09,       // 8001 ld c,09h          graphics mode, speaker bit 0
        0x21, 0x00, 0x70, // 8003 round: ld hl,7000h
        0x11, 0xFE, 0x68, // 8006 ld de,68FEh       A0 low: row 0
        0x06, 0x08,       // 8009 ld b,8
        0x1A,             // 800B row: ld a,(de)
        0x77,             // 800C ld (hl),a
        0x23,             // 800D inc hl
        0x7B,             // 800E ld a,e
        0x07,             // 800F rlca              next row
        0x5F,             // 8010 ld e,a
        0x10, 0xF8,       // 8011 djnz row
        0xDB, 0x2E,       // 8013 in a,(2Eh)        joystick 1
        0x77,             // 8015 ld (hl),a
        0x23,             // 8016 inc hl
        0xDB, 0x2D,       // 8017 in a,(2Dh)        its arm button
        0x77,             // 8019 ld (hl),a
        0x23,             // 801A inc hl
        0xDB, 0x2B,       // 801B in a,(2Bh)        joystick 2
        0x77,             // 801D ld (hl),a
        0x23,             // 801E inc hl
        0xDB, 0x27,       // 801F in a,(27h)        its arm button
        0x77,             // 8021 ld (hl),a
        0x79,             // 8022 ld a,c
        0xEE, 0x21,       // 8023 xor 21h           the other speaker bit
        0x4F,             // 8025 ld c,a
        0x32, 0x00, 0x68, // 8026 ld (6800h),a
        0x18, 0xD8,       // 8029 jr round
    };
    return vzFile(TYPE_MACHINE_CODE, 0x8000, body);
}
