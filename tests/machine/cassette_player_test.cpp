// The cassette player's level at any emulated time is that of sample
// floor((time - start) x rate / 3,580,000), 0 outside the recording, however the reads jump about,
// with the levels in memory or pulled from a source in pieces.
#include "machine/cassette_player.h"
#include "machine/machine_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

int levelByDefinition(const CassettePlayer& player, const std::vector<uint8_t>& levels, int64_t time) {
    if (!player.playing || time < player.startTime) return 0;
    // In 128 bits: the product overflows 64 once a tape has played for some months.
    const auto sample = static_cast<int64_t>(static_cast<__int128>(time - player.startTime) *
                                             player.sampleRate / T_STATES_PER_SECOND);
    return sample < static_cast<int64_t>(levels.size()) ? levels[static_cast<std::size_t>(sample)] : 0;
}

// A source that hands out a recording's levels in pieces of at most piece levels, as a file read
// in blocks does, and counts its rewinds.
struct PiecesSource {
    const std::vector<uint8_t>* levels = nullptr;
    std::size_t at = 0;
    std::size_t piece = 0;
    int rewinds = 0;
};

CassetteSource sourceOf(PiecesSource& pieces) {
    return CassetteSource{&pieces,
                          [](void* context, uint8_t* into, std::size_t count) {
                              PiecesSource& p = *static_cast<PiecesSource*>(context);
                              const std::size_t n = std::min({count, p.piece, p.levels->size() - p.at});
                              std::copy_n(p.levels->begin() + static_cast<std::ptrdiff_t>(p.at), n, into);
                              p.at += n;
                              return n;
                          },
                          [](void* context) {
                              PiecesSource& p = *static_cast<PiecesSource*>(context);
                              p.at = 0;
                              ++p.rewinds;
                              return true;
                          }};
}

TEST(CassettePlayer, EveryReadGivesTheLevelOfItsSample) {
    struct Case {
        const char* name;
        int32_t rate;
        int64_t step; // T-states between reads
        int samples;
    };
    const Case cases[] = {
        {"reads every 7 T-states at 22050 Hz", 22050, 7, 3000},
        {"reads every 300 T-states at 8000 Hz, past several samples", 8000, 300, 600},
        {"reads every 13 T-states at 192000 Hz", 192000, 13, 10000},
        {"long runs of equal levels at 44100 Hz", 44100, 11, 20000},
        {"a recording far longer than a block read at once", 44100, 97, 400000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> levels;
        for (int i = 0; i < c.samples; ++i)
            levels.push_back(
                static_cast<uint8_t>(c.samples >= 20000 ? i / 5000 % 2 : (i * 7 / 3 + i / 11) % 2));
        for (bool streamed : {false, true}) {
            SCOPED_TRACE(streamed ? "pulled from a source" : "in memory");
            CassettePlayer player;
            player.sampleRate = c.rate;
            PiecesSource pieces{&levels, 0, 1237};
            if (streamed)
                player.source = sourceOf(pieces);
            else
                player.levels = levels;
            EXPECT_EQ(cassetteLevelAt(player, 5000), 0) << c.name << ": before it plays";
            startCassette(player, 12345);
            const int64_t end = 12345 + int64_t{c.samples + 5} * T_STATES_PER_SECOND / c.rate;
            int mismatches = 0;
            for (int64_t time = 12000; time < end && mismatches < 5; time += c.step) {
                if (cassetteLevelAt(player, time) != levelByDefinition(player, levels, time)) {
                    ADD_FAILURE() << c.name << ": wrong level at " << time;
                    ++mismatches;
                }
            }
            // Backwards and forwards again, as after a restart.
            for (int64_t time : {end - 1000, int64_t{12345}, int64_t{12344}, end, int64_t{20000}})
                EXPECT_EQ(cassetteLevelAt(player, time), levelByDefinition(player, levels, time))
                    << c.name << " at " << time;
            if (streamed) {
                EXPECT_LE(player.levels.capacity(), std::size_t{200000})
                    << c.name << ": the player holds a window of the recording, not all of it";
            }
        }
    }
}

TEST(CassettePlayer, ARestartPlaysFromTheFirstSampleAgain) {
    CassettePlayer player;
    player.levels = {1, 0, 0, 0};
    player.sampleRate = 22050;
    startCassette(player, 0);
    EXPECT_EQ(cassetteLevelAt(player, 10), 1);
    EXPECT_EQ(cassetteLevelAt(player, 400), 0);
    startCassette(player, 500);
    EXPECT_EQ(cassetteLevelAt(player, 499), 0);
    EXPECT_EQ(cassetteLevelAt(player, 510), 1);
}

// Any time a run reaches: a tape started late in a long run, read over its whole length and long
// after it, gives the levels of the definition; no step of the arithmetic leaves 64 bits.
TEST(CassettePlayer, LateStartsAndLongPlaysKeepTheirLevels) {
    std::mt19937_64 random(33);
    const int64_t lastTime = FRAME_NUMBER_LIMIT * 2 * T_STATES_PER_FRAME;
    for (int32_t rate : {MIN_TAPE_RATE, 22050, 44100, MAX_TAPE_RATE}) {
        std::vector<uint8_t> levels(30000);
        for (uint8_t& level : levels)
            level = static_cast<uint8_t>(random() % 7 < 3);
        CassettePlayer player;
        player.sampleRate = rate;
        player.levels = levels;
        const int64_t start = static_cast<int64_t>(random() % static_cast<uint64_t>(lastTime / 2));
        startCassette(player, start);
        const int64_t length = int64_t{30000} * T_STATES_PER_SECOND / rate;
        for (int read = 0; read < 4000; ++read) {
            const int64_t time = start + static_cast<int64_t>(random() % static_cast<uint64_t>(length + 100));
            ASSERT_EQ(cassetteLevelAt(player, time), levelByDefinition(player, levels, time))
                << rate << " Hz, start " << start << ", time " << time;
        }
        for (int64_t time : {start + FRAME_NUMBER_LIMIT * T_STATES_PER_FRAME, lastTime})
            EXPECT_EQ(cassetteLevelAt(player, time), 0) << rate << " Hz, long after the end: " << time;
    }
}

} // namespace
