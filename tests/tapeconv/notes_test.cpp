// The notes beside the console text: the WAV format check and the settings a hint tries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hint.h"
#include "wav_header.h"

namespace {

// Builds WAV headers in memory, field by field, and checks which note unsuitableWavFormat gives
// for them, then checks which settings trialSettings offers and how changeFrom words them. The
// header helpers append to one vector, so the order of the calls is the order of the bytes in the
// file. put writes the low byte first: 22050 in four bytes becomes 22 56 00 00 in hex.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Takes exactly four characters and leaves out the closing zero, so a shorter tag must be filled
// up with blanks, as "fmt " is.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A WAV header: RIFF, WAVE, an optional LIST chunk of odd length, then "fmt " with the format tag,
// channels and bits (and the extension naming the real format when the tag is 0xFFFE).
std::vector<uint8_t> wavHeader(uint32_t tag, uint32_t channels, uint32_t bits, bool listFirst = false,
                               uint32_t subFormat = 1) {
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // This size and that of the data chunk stay 0; the notes expected below come from the format
    // fields.
    put(out, 0, 4);
    putTag(out, "WAVE");
    if (listFirst) {
        putTag(out, "LIST");
        // The size leaves out the padding byte, so a reader has to step over 4 bytes, not 3, to
        // find "fmt ".
        put(out, 3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0}); // padded to an even length
    }
    putTag(out, "fmt ");
    // 40 is the 16 bytes of the plain format, 2 for the size of the extension and the 22 of the
    // extension itself.
    put(out, tag == 0xFFFE ? 40 : 16, 4);
    put(out, tag, 2);
    put(out, channels, 2);
    put(out, 22050, 4);
    // For 16-bit stereo this is 88200 bytes a second, and the next field is 4 bytes for one sample
    // of both channels.
    put(out, 22050 * channels * bits / 8, 4);
    put(out, channels * bits / 8, 2);
    put(out, bits, 2);
    if (tag == 0xFFFE) {
        put(out, 22, 2);
        put(out, bits, 2);
        put(out, 0, 4);
        put(out, subFormat, 2);
        out.insert(out.end(), 14, 0);
    }
    putTag(out, "data");
    put(out, 0, 4);
    return out;
}

TEST(WavHeader, SaysWhatIsNotEightBitUnsignedMono) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* note;
    };
    // A nullptr stands for no note, both for the format that suits and for bytes that hold no
    // complete WAV format.
    const std::vector<Case> cases = {
        {"8-bit PCM mono", wavHeader(1, 1, 8), nullptr},
        {"16-bit PCM stereo", wavHeader(1, 2, 16), "16-bit PCM stereo"},
        {"8-bit PCM stereo", wavHeader(1, 2, 8), "8-bit PCM stereo"},
        {"float mono", wavHeader(3, 1, 32), "32-bit float mono"},
        {"after a LIST chunk", wavHeader(1, 1, 16, true), "16-bit PCM mono"},
        {"extensible, 24-bit PCM", wavHeader(0xFFFE, 6, 24, false, 1), "24-bit PCM with 6 channels"},
        {"extensible, 8-bit PCM mono", wavHeader(0xFFFE, 1, 8, false, 1), nullptr},
        {"a-law", wavHeader(6, 1, 8), "8-bit format 6 mono"},
        {"no WAV file", std::vector<uint8_t>(64, 0x80), nullptr},
        {"cut inside the format",
         [] {
             // The format starts at byte 20, so 30 bytes keep the tag and the channels but lose
             // the bits.
             auto b = wavHeader(1, 2, 16);
             b.resize(30);
             return b;
         }(),
         nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> note = unsuitableWavFormat(c.bytes.data(), c.bytes.size());
        if (c.note == nullptr) {
            EXPECT_FALSE(note) << c.name << ": " << note.value_or("");
        } else {
            EXPECT_EQ(note.value_or("(nothing)"), c.note) << c.name;
        }
    }
}

TEST(Hint, TrialsTurnThePhaseThenTryLowerAndHigherTriggers) {
    RunSettings given; // trigamp 10, normal phase
    given.content = true;
    given.readnum = 7;
    std::vector<std::string> changes;
    for (const RunSettings& trial : trialSettings(given)) {
        EXPECT_FALSE(trial.content) << "a trial shows no content";
        EXPECT_EQ(trial.readnum, 7) << "a trial keeps the other settings";
        changes.push_back(changeFrom(given, trial));
    }
    // The comparison fixes the order too: the other phase alone, then 10 halved to 5, 2 and 1 and
    // doubled to 20, 40 and 80, then the same six in the other phase.
    const std::vector<std::string> wanted = {
        "with -inverse",       "with -t:5",          "with -t:2",           "with -t:1",
        "with -t:20",          "with -t:40",         "with -t:80",          "with -inverse -t:5",
        "with -inverse -t:2",  "with -inverse -t:1", "with -inverse -t:20", "with -inverse -t:40",
        "with -inverse -t:80",
    };
    EXPECT_EQ(changes, wanted);
}

TEST(Hint, ChangesInTheWordsOfTheCommandLine) {
    RunSettings inverse;
    inverse.inverse = true;
    // Doubling 100 would give 200, so the trials from here put the upper bound at the end of the
    // test to use.
    inverse.trigamp = 100;
    RunSettings normal = inverse;
    normal.inverse = false;
    EXPECT_EQ(changeFrom(inverse, normal), "without -inverse");
    normal.trigamp = 50;
    EXPECT_EQ(changeFrom(inverse, normal), "without -inverse, with -t:50");
    // No trigger of 128 or more is tried: such a trigger never completes a period.
    for (const RunSettings& trial : trialSettings(inverse))
        EXPECT_LE(trial.trigamp, 127);
}

} // namespace
