// The record layout and the signal of tape/, checked against values worked out by hand.
#include <gtest/gtest.h>

#include "tape/encoder.h"
#include "tape/record_bytes.h"
#include "tape/record_parser.h"
#include "tape/vz_file.h"

namespace {

using tape::TapeRecord;

TEST(TapeFormat, ChecksumCoversAddressesAndData) {
    struct Case {
        TapeRecord record;
        uint16_t end;
        uint16_t checksum;
    };
    const Case cases[] = {
        // 0x00 + 0x80 + 0x02 + 0x80 + 0x01 + 0x02
        {{tape::TYPE_BASIC, "A", 0x8000, {0x01, 0x02}}, 0x8002, 0x0105},
        {{tape::TYPE_MACHINE_CODE, "", 0x7AE9, {}}, 0x7AE9, 0xE9 + 0x7A + 0xE9 + 0x7A},
        // the end wraps past 0xFFFF; 300 bytes of 0xFF overflow the 16-bit sum
        {{0xF2, "W", 0xFF00, std::vector<uint8_t>(300, 0xFF)},
         0x002C,
         static_cast<uint16_t>(0xFF + 0x2C + 300 * 0xFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tape::endAddress(c.record), c.end);
        EXPECT_EQ(tape::recordChecksum(c.record), c.checksum);
    }
}

TEST(TapeFormat, RecordBytesInTapeOrder) {
    const TapeRecord record{tape::TYPE_BASIC, "HI", 0x8000, {0x01, 0x02}};
    const tape::TapeBytes tape = tape::recordBytes(record, {3, 2});
    const std::vector<uint8_t> wanted = {0x80, 0x80, 0x80, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xF0, 'H',  'I',
                                         0x00, 0x00, 0x80, 0x02, 0x80, 0x01, 0x02, 0x05, 0x01, 0x00, 0x00};
    EXPECT_EQ(tape.bytes, wanted);
    EXPECT_EQ(tape.pauseBefore, 12u);
}

// A name ends at its 0x00 within 255 bytes of the type: a name of 255 bytes is read whole, one of
// 256 is a record with too long a name, found at its 256th byte.
TEST(TapeFormat, NamesOf255BytesAreReadAndOf256AreTooLong) {
    for (std::size_t length : {std::size_t{255}, std::size_t{256}}) {
        std::vector<uint8_t> bytes(5, SYNC_BYTE);
        bytes.push_back(0xF1);
        bytes.insert(bytes.end(), length, 'N');
        bytes.push_back(0x00);
        tape::RecordParser parser;
        tape::startRecord(parser, 0, 10, 2);
        tape::RecordFault fault = tape::RecordFault::None;
        tape::ParseStep step = tape::ParseStep::More;
        std::size_t at = 0;
        for (; at < bytes.size() && step == tape::ParseStep::More; ++at)
            step = tape::parseByte(parser, bytes[at], static_cast<double>(at), fault);
        if (length == 255) {
            EXPECT_EQ(step, tape::ParseStep::Pause);
            EXPECT_EQ(at, bytes.size());
            EXPECT_EQ(parser.current.record.name, std::string(255, 'N'));
        } else {
            EXPECT_EQ(step, tape::ParseStep::Done);
            EXPECT_EQ(fault, tape::RecordFault::NameTooLong);
            EXPECT_EQ(at, bytes.size() - 1) << "the 256th byte of the name";
        }
    }
}

TEST(TapeFormat, VzFileRoundTrip) {
    const TapeRecord record{tape::TYPE_MACHINE_CODE, "A NAME LONGER THAN 17", 0xB000, {1, 2, 3}};
    const std::vector<uint8_t> file = tape::vzFileFromRecord(record);
    ASSERT_EQ(file.size(), 27u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VZF0");
    EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 21), "A NAME LONGER THA");
    TapeRecord back;
    std::string error;
    ASSERT_TRUE(tape::recordFromVzFile(file, back, error));
    EXPECT_EQ(back.name, "A NAME LONGER THA");
    EXPECT_EQ(back.type, record.type);
    EXPECT_EQ(back.start, record.start);
    EXPECT_EQ(back.data, record.data);
    EXPECT_FALSE(tape::recordFromVzFile({'V', 'Z'}, back, error));
    EXPECT_EQ(error, "shorter than the 24-byte VZ header");
}

// A 1 bit is three short cycles, a 0 bit a short and a long one; each cycle high, then low.
// Each oddity of a VZ file that still loads gets its line; a plain file gets none.
TEST(TapeFormat, VzFileWarnings) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> magic;
        uint8_t type;
        uint16_t start;
        std::size_t bodySize;
        std::vector<std::string> warnings;
    };
    const std::array<uint8_t, 4> zero = {'V', 'Z', 'F', '0'}, letter = {'V', 'Z', 'F', 'O'},
                                 odd = {'P', 'K', 3, 4};
    const Case cases[] = {
        {"machine code, VZF0", zero, 0xF1, 0x8000, 100, {}},
        {"BASIC, VZFO", letter, 0xF0, 0x7AE9, 100, {}},
        {"up to 0xFFFF exactly", zero, 0xF1, 0xFF00, 256, {}},
        {"no body at 0x0000", zero, 0xF1, 0x0000, 0, {}},
        {"another magic",
         odd,
         0xF1,
         0x8000,
         1,
         {"the magic is 50 4B 03 04, not \"VZF0\" or \"VZFO\"; read all the same"}},
        {"a data type",
         zero,
         0x41,
         0x8000,
         1,
         {"the type 0x41 is neither BASIC (0xF0) nor machine code (0xF1); the body is data only"}},
        {"in the ROM",
         zero,
         0xF1,
         0x3FFF,
         2,
         {"the body at 0x3FFF-0x4000 lands in the system ROM at 0x0000-0x3FFF"}},
        {"wrapping into the ROM",
         zero,
         0xF1,
         0xFFF0,
         32,
         {"the body at 0xFFF0-0x000F lands in the system ROM at 0x0000-0x3FFF"}},
    };
    for (const Case& c : cases) {
        tape::TapeRecord record;
        record.type = c.type;
        record.start = c.start;
        record.data.assign(c.bodySize, 0);
        const std::vector<uint8_t> file = tape::vzFileFromRecord(record, c.magic);
        EXPECT_EQ(tape::vzFileWarnings(file.data(), file.size()), c.warnings) << c.name;
    }
}

TEST(TapeSignal, BitCellsOfWholeSampleCycles) {
    tape::Signal signal;
    const uint8_t bytes[] = {0x80};
    tape::appendBytes(signal, bytes, 1, tape::SignalTiming{4, 8, 0});
    std::string levels;
    for (float s : signal.samples)
        levels += s > 0 ? '+' : '-';
    std::string bit0 = "++--++++----";
    EXPECT_EQ(levels, "++--++--++--" + bit0 + bit0 + bit0 + bit0 + bit0 + bit0 + bit0);
}

// Fractional cycles keep their length: 554 us at 8 kHz is 4.432 samples. 0x55 is four 1 bits
// (three short cycles each) and four 0 bits (a short and a long cycle each).
TEST(TapeSignal, RealTimingAtAnyRate) {
    for (double rate : {8000.0, 22050.0, 44100.0, 96000.0}) {
        tape::Signal signal;
        const std::vector<uint8_t> bytes(100, 0x55);
        const tape::SignalTiming timing = tape::vzTiming(rate);
        tape::appendBytes(signal, bytes.data(), bytes.size(), timing);
        const double wanted =
            100 * (4 * 3 * tape::SHORT_CYCLE_US + 4 * (tape::SHORT_CYCLE_US + tape::LONG_CYCLE_US)) * rate /
            1e6;
        EXPECT_NEAR(signal.end, wanted, 1e-6);
        EXPECT_NEAR(static_cast<double>(signal.samples.size()), wanted, 1.0);
    }
}

} // namespace
