#include "machine/cassette_player.h"

#include "machine/machine_clock.h"

#include <algorithm>
#include <limits>

namespace {

// A run is looked for at most this many samples ahead, so that one read never scans a long
// silence; a longer run is simply found again in pieces.
constexpr int64_t MAX_RUN_SCAN = 4096;
constexpr int64_t FOREVER = std::numeric_limits<int64_t>::max();

int quiet(CassettePlayer& player, int64_t until) {
    player.runEnd = until;
    player.runLevel = 0;
    return 0;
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
    const int64_t size = static_cast<int64_t>(player.levels.size());
    const int64_t sample = elapsed * rate / T_STATES_PER_SECOND;
    if (sample >= size) return quiet(player, FOREVER);
    const uint8_t level = player.levels[static_cast<std::size_t>(sample)];
    const int64_t limit = std::min(size, sample + MAX_RUN_SCAN);
    int64_t end = sample + 1;
    while (end < limit && player.levels[static_cast<std::size_t>(end)] == level)
        ++end;
    player.runEnd = player.startTime + (end * T_STATES_PER_SECOND + rate - 1) / rate;
    player.runLevel = level;
    return level;
}
