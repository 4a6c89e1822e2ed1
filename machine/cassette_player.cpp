#include "machine/cassette_player.h"

#include "machine/machine_clock.h"

#include <algorithm>
#include <limits>

namespace {

// A run is looked for at most this many samples ahead, so that one read never scans a long
// silence; a longer run is simply found again in pieces.
constexpr int64_t MAX_RUN_SCAN = 4096;
constexpr int64_t FOREVER = std::numeric_limits<int64_t>::max();
// Levels a source is asked for at once.
constexpr std::size_t SOURCE_BLOCK = 65536;

// floor(t x rate / T_STATES_PER_SECOND) and its inverse, rounded up, in parts that stay within
// 64 bits for any time a run reaches and any sample a recording holds.
int64_t sampleAt(int64_t elapsed, int64_t rate) {
    return elapsed / T_STATES_PER_SECOND * rate + elapsed % T_STATES_PER_SECOND * rate / T_STATES_PER_SECOND;
}
int64_t sampleStart(int64_t sample, int64_t rate) {
    return sample / rate * T_STATES_PER_SECOND + (sample % rate * T_STATES_PER_SECOND + rate - 1) / rate;
}

int quiet(CassettePlayer& player, int64_t until) {
    player.runEnd = until;
    player.runLevel = 0;
    return 0;
}

// Makes the window hold the levels from sample to sample + MAX_RUN_SCAN, or to the end of the
// recording: the levels before sample are dropped, as the emulated time only moves on (a restart
// reads the recording again from its start).
void fillWindow(CassettePlayer& player, int64_t sample) {
    if (sample < player.windowStart) {
        player.levels.clear();
        player.windowStart = 0;
        player.sourceEnded = !player.source.rewind(player.source.context);
    }
    while (!player.sourceEnded &&
           player.windowStart + static_cast<int64_t>(player.levels.size()) < sample + MAX_RUN_SCAN) {
        const int64_t drop = std::min(static_cast<int64_t>(player.levels.size()),
                                      std::max<int64_t>(0, sample - player.windowStart));
        player.levels.erase(player.levels.begin(), player.levels.begin() + drop);
        player.windowStart += drop;
        const std::size_t kept = player.levels.size();
        player.levels.resize(kept + SOURCE_BLOCK);
        const std::size_t got =
            player.source.read(player.source.context, player.levels.data() + kept, SOURCE_BLOCK);
        player.levels.resize(kept + got);
        player.sourceEnded = got == 0;
    }
}

} // namespace

void startCassette(CassettePlayer& player, int64_t now) {
    player.playing = true;
    player.startTime = now;
    player.runBegin = player.runEnd = 0;
}

int findCassetteRun(CassettePlayer& player, int64_t tState) {
    player.runBegin = tState;
    if (!player.playing) return quiet(player, FOREVER);
    const int64_t elapsed = tState - player.startTime;
    if (elapsed < 0) return quiet(player, player.startTime);
    // Sample n is heard from the n-th sample period after the start: while
    // floor(elapsed x rate / T_STATES_PER_SECOND) = n.
    const int64_t rate = player.sampleRate;
    const int64_t sample = sampleAt(elapsed, rate);
    if (player.source.read != nullptr) fillWindow(player, sample);
    const int64_t first = player.windowStart;
    const int64_t size = first + static_cast<int64_t>(player.levels.size());
    if (sample >= size) return quiet(player, FOREVER);
    const uint8_t* const levels = player.levels.data();
    const uint8_t level = levels[sample - first];
    const int64_t limit = std::min(size, sample + MAX_RUN_SCAN);
    int64_t end = sample + 1;
    while (end < limit && levels[end - first] == level)
        ++end;
    player.runEnd = player.startTime + sampleStart(end, rate);
    player.runLevel = level;
    return level;
}
