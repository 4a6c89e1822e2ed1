// The speaker and the cassette output as the host receives them: samples of each frame, timed in
// emulated T-states, from small programs that drive the latch bits.
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/hardware_options.h"
#include "machine/latch_signals.h"
#include "machine/vz_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<int16_t> speakerOut;
std::vector<uint8_t> cassetteOut;
std::vector<int32_t> cassetteCounts; // samples handed out per frame

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    speakerOut.insert(speakerOut.end(), samples, samples + count);
}

void takeCassette(void*, const uint8_t* samples, int32_t count) {
    cassetteOut.insert(cassetteOut.end(), samples, samples + count);
    cassetteCounts.push_back(count);
}

class LatchSignals : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        speakerOut.clear();
        cassetteOut.clear();
        cassetteCounts.clear();
        machine.host.speakerSamples = takeSpeaker;
        machine.host.cassetteSamples = takeCassette;
    }

    // Puts the program at 0x8000 and starts it there, with interrupts off.
    void start(const std::vector<uint8_t>& program) {
        std::copy(program.begin(), program.end(), machine.memoryImage + 0x8000);
        machine.cpu.PC = 0x8000;
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            runMachineFrame(machine, false);
    }
};

// LD A,first / loop: LD (6800h),A / XOR toggle / LD B,delay / DJNZ $ / JR loop. Each pass
// through the loop is one half cycle of 13 + 7 + 7 + 8 delay + 12 T-states (DJNZ costs 8,
// taken or not).
std::vector<uint8_t> toggleLoop(uint8_t first, uint8_t toggle, uint8_t delay) {
    return {0x3E, first, 0x32, 0x00, 0x68, 0xEE, toggle, 0x06, delay, 0x10, 0xFE, 0x18, 0xF5};
}

double halfCycleTStates(uint8_t delay) {
    return 39.0 + 8.0 * delay;
}

// The frequency of a square-ish wave from its rising crossings of zero.
double measuredFrequency(const std::vector<int16_t>& samples) {
    int first = -1, last = -1, rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] <= 0 && samples[i] > 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++rises;
        }
    }
    if (rises < 2) return 0;
    return (rises - 1) * double{SPEAKER_SAMPLE_RATE} / (last - first);
}

TEST_F(LatchSignals, AToggleLoopSoundsAtItsOwnFrequency) {
    struct Case {
        const char* name;
        uint8_t delay;
    };
    const Case cases[] = {{"about 1 kHz", 219}, {"about 860 Hz", 255}, {"about 6.8 kHz", 28}};
    for (const Case& c : cases) {
        SetUp();
        start(toggleLoop(LATCH_SPEAKER_A, LATCH_SPEAKER_A | LATCH_SPEAKER_B, c.delay));
        runFrames(50);
        ASSERT_EQ(speakerOut.size(), std::size_t(SPEAKER_SAMPLE_RATE)) << c.name;
        const double wanted = double{T_STATES_PER_SECOND} / (2 * halfCycleTStates(c.delay));
        const double got = measuredFrequency(speakerOut);
        EXPECT_NEAR(got, wanted, wanted * 0.005) << c.name << ": " << got << " Hz, wanted " << wanted;
        EXPECT_EQ(*std::max_element(speakerOut.begin(), speakerOut.end()), SPEAKER_AMPLITUDE) << c.name;
        // Under the default rule, the unequal one, the bit 5 side drives half as hard.
        EXPECT_EQ(*std::min_element(speakerOut.begin(), speakerOut.end()), -SPEAKER_AMPLITUDE / 2) << c.name;
    }
}

TEST_F(LatchSignals, NoWritesOrEqualSidesAreSilence) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
    };
    const Case cases[] = {
        {"no latch write", {0x18, 0xFE}},                               // JR $
        {"both sides high", toggleLoop(0x21, 0x00, 20)},                // writes 0x21 again and again
        {"display and cassette bits only", toggleLoop(0x08, 0x1E, 20)}, // bits 1-4, never 0 or 5
    };
    for (const Case& c : cases) {
        SetUp();
        machine.hardware.speakerRule = SpeakerRule::Difference; // both sides alike are silence
        start(c.program);
        runFrames(3);
        ASSERT_EQ(speakerOut.size(), std::size_t(3 * SPEAKER_SAMPLES_PER_FRAME)) << c.name;
        EXPECT_EQ(std::count(speakerOut.begin(), speakerOut.end(), 0), std::ptrdiff_t(speakerOut.size()))
            << c.name;
    }
}

// The latch values real programs swing between, under each speaker rule: Tri-Mad's 0x00 and
// 0x21 (both sides alike, so silent by their difference), Jump Car's 0x28 and 0x09, and the ROM's
// 0x01 and 0x20. The swing is the distance between the two levels, in samples.
TEST_F(LatchSignals, EachSpeakerRuleSwingsAsItsLevelsSay) {
    struct Case {
        const char* name;
        uint8_t first, second;
        int32_t differenceSwing, unequalSwing;
    } cases[] = {
        {"Tri-Mad", 0x00, 0x21, 0, SPEAKER_AMPLITUDE / 2},
        {"Jump Car", 0x28, 0x09, 2 * SPEAKER_AMPLITUDE, 3 * SPEAKER_AMPLITUDE / 2},
        {"ROM beep", 0x01, 0x20, 2 * SPEAKER_AMPLITUDE, 3 * SPEAKER_AMPLITUDE / 2},
    };
    for (const Case& c : cases) {
        for (SpeakerRule rule : {SpeakerRule::Difference, SpeakerRule::Unequal}) {
            SetUp();
            machine.hardware.speakerRule = rule;
            start(toggleLoop(c.first, c.first ^ c.second, 219));
            runFrames(5);
            const auto [low, high] = std::minmax_element(speakerOut.begin(), speakerOut.end());
            EXPECT_EQ(*high - *low, rule == SpeakerRule::Difference ? c.differenceSwing : c.unequalSwing)
                << c.name << (rule == SpeakerRule::Difference ? ", difference" : ", unequal");
        }
    }
}

// Each latch value of the speaker bits held for a frame gives one steady sample value, under each
// rule: the levels themselves, not only the swing between two of them. A machine that chose no
// rule sounds under the unequal one.
TEST_F(LatchSignals, EachSpeakerRuleHoldsItsOwnLevels) {
    constexpr int32_t A = SPEAKER_AMPLITUDE;
    struct Case {
        uint8_t latch;
        int32_t difference, unequal;
    } cases[] = {
        {0x00, 0, 0}, {0x01, A, A}, {0x20, -A, -A / 2}, {0x21, 0, A / 2}, {0xDE, 0, 0}, {0xFF, 0, A / 2},
    };
    EXPECT_EQ(HardwareOptions{}.speakerRule, SpeakerRule::Unequal);
    for (const Case& c : cases) {
        for (SpeakerRule rule : {SpeakerRule::Difference, SpeakerRule::Unequal}) {
            LatchLog& log = machine.latchLog;
            log.latchAtStart = c.latch;
            log.count = 0;
            logLatchWrite(log, c.latch, 2000); // a write of the same value changes nothing
            int16_t samples[SPEAKER_SAMPLES_PER_FRAME];
            speakerSamplesOf(log, rule, samples);
            const int32_t wanted = rule == SpeakerRule::Difference ? c.difference : c.unequal;
            EXPECT_EQ(std::count(samples, samples + SPEAKER_SAMPLES_PER_FRAME, wanted),
                      SPEAKER_SAMPLES_PER_FRAME)
                << std::hex << int(c.latch)
                << (rule == SpeakerRule::Difference ? ", difference" : ", unequal") << ": first sample "
                << std::dec << samples[0] << ", wanted " << wanted;
        }
    }
}

// A sample is the level averaged over its own span: a write inside a span shares it out, and the
// share is rounded to the nearest sample value, also when its fraction lies above a half.
TEST_F(LatchSignals, ASampleAveragesTheLevelOverItsSpan) {
    struct Case {
        const char* name;
        uint8_t latchAtStart;
        uint8_t written;
        int32_t offset; // inside sample 10, which spans 811.8 to 893.0 T-states
    };
    const Case cases[] = {
        {"falling, 7711.46", LATCH_SPEAKER_A, 0x00, 850},
        {"falling, 3674.96", LATCH_SPEAKER_A, 0x00, 830},
        {"falling, 9729.72", LATCH_SPEAKER_A, 0x00, 860},
        {"to the low side, -2617.78", 0x00, LATCH_SPEAKER_B, 880},
        {"to the low side, -14727.29", 0x00, LATCH_SPEAKER_B, 820},
    };
    for (const Case& c : cases) {
        LatchLog& log = machine.latchLog;
        log.latchAtStart = c.latchAtStart;
        log.count = 0;
        logLatchWrite(log, c.written, c.offset);
        int16_t samples[SPEAKER_SAMPLES_PER_FRAME];
        speakerSamplesOf(log, SpeakerRule::Difference, samples);
        // The levels are in half swings.
        const LevelTable& levels = SPEAKER_LEVELS[static_cast<int>(SpeakerRule::Difference)];
        const int before = levels[c.latchAtStart] / 2, after = levels[c.written] / 2;
        const double share =
            (static_cast<double>(c.offset) * SPEAKER_SAMPLES_PER_FRAME - 10.0 * T_STATES_PER_FRAME) /
            T_STATES_PER_FRAME;
        EXPECT_EQ(samples[9], before * SPEAKER_AMPLITUDE) << c.name;
        EXPECT_EQ(samples[10], std::lround((before * share + after * (1 - share)) * SPEAKER_AMPLITUDE))
            << c.name;
        EXPECT_EQ(samples[11], after * SPEAKER_AMPLITUDE) << c.name;
        log.count = 0;
    }
}

// DD before a plain instruction makes a step that costs nothing, so DD 12 (LD (DE),A) writes the
// latch with no time passing. A burst of such writes, more than a write every 4 T-states would
// make, is logged in full: as it ends on the level it started from, the frame sounds as if the
// burst were not there.
TEST_F(LatchSignals, ABurstOfZeroCostWritesIsLoggedInFull) {
    // DI / LD DE,6800h / LD A,01h / LD (DE),A / LD C,80 / LD B,0 / burst: DD write / DD CPL /
    // DD DJNZ burst / DD DEC C / DD JR NZ,burst / DD write: 80 x 256 + 1 writes, 01h and FEh in
    // turn. Then LD A,01h / tone: LD (DE),A / XOR 21h / LD B,20 / DJNZ $ / JR tone.
    auto program = [](uint8_t burstWrite) {
        return std::vector<uint8_t>{0xF3, 0x11, 0x00, 0x68,       0x3E, 0x01, 0x12,       0x0E, 80,
                                    0x06, 0x00, 0xDD, burstWrite, 0xDD, 0x2F, 0xDD,       0x10, 0xF9,
                                    0xDD, 0x0D, 0xDD, 0x20,       0xF4, 0xDD, burstWrite, 0x3E, 0x01,
                                    0x12, 0xEE, 0x21, 0x06,       20,   0x10, 0xFE,       0x18, 0xF7};
    };
    start(program(0x00)); // DD 00: a no-operation at no cost in place of each write
    runFrames(2);
    const std::vector<int16_t> withoutBurst = speakerOut;
    SetUp();
    start(program(0x12));
    runFrames(1);
    EXPECT_GT(machine.latchLog.count, 80 * 256) << "every write of the burst is in the log";
    runFrames(1);
    EXPECT_EQ(speakerOut, withoutBurst);
}

TEST_F(LatchSignals, CassetteOutputStartsAtTheFirstWriteOfItsBits) {
    // LD B,0 / DJNZ $ twice (6.6k T-states), then LD A,6 / LD (6800h),A / JR $.
    start({0x10, 0xFE, 0x10, 0xFE, 0x3E, 0x06, 0x32, 0x00, 0x68, 0x18, 0xFE});
    machine.cpu.BC = 0;
    runFrames(1);
    ASSERT_EQ(cassetteCounts.size(), 1u) << "the frame with the first write hands out samples";
    const int32_t writeAt = 2 * 256 * 8 + 7 + 13; // when the write has taken effect
    EXPECT_EQ(cassetteCounts[0],
              CASSETTE_OUT_SAMPLES_PER_FRAME - writeAt * CASSETTE_OUT_SAMPLES_PER_FRAME / T_STATES_PER_FRAME);
    EXPECT_EQ(cassetteOut.back(), 248) << "level 3";
    runFrames(2);
    EXPECT_EQ(cassetteCounts.back(), CASSETTE_OUT_SAMPLES_PER_FRAME) << "whole frames after that";
}

TEST_F(LatchSignals, CassetteLevelsLieAboutTheCentre) {
    struct Case {
        uint8_t latch;
        uint8_t sample;
    };
    const Case cases[] = {{0x02, 88}, {0x04, 168}, {0x06, 248}, {0xF9, 8}, {0x00, 8}};
    for (const Case& c : cases) {
        machine.latchLog.latchAtStart = c.latch;
        machine.latchLog.count = 0;
        uint8_t samples[CASSETTE_OUT_SAMPLES_PER_FRAME];
        cassetteSamplesOf(machine.latchLog, samples);
        EXPECT_EQ(samples[0], c.sample) << "latch 0x" << std::hex << int{c.latch};
        EXPECT_EQ(samples[CASSETTE_OUT_SAMPLES_PER_FRAME - 1], c.sample)
            << "latch 0x" << std::hex << int{c.latch};
    }
}

TEST_F(LatchSignals, WithoutTheHostTakingThemNoWriteIsLogged) {
    machine.host.speakerSamples = nullptr;
    machine.host.cassetteSamples = nullptr;
    start(toggleLoop(0x27, 0x27, 5));
    runFrames(2);
    EXPECT_FALSE(machine.latchLog.on);
    EXPECT_EQ(machine.latchLog.count, 0);
    EXPECT_TRUE(cassetteCounts.empty());
}

} // namespace
