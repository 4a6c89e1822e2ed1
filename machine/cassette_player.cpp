#include "machine/cassette_player.h"

#include "machine/host_interface.h"

CassettePlayer cassettePlayer;

namespace {

// The sample heard at tState, or -1 before the start.
int64_t sampleAt(int64_t tState) {
    const int64_t elapsed = tState - cassettePlayer.startTime;
    if (elapsed < 0) return -1;
    return elapsed * cassettePlayer.sampleRate / T_STATES_PER_SECOND;
}

} // namespace

void startCassette(int64_t now) {
    cassettePlayer.playing = true;
    cassettePlayer.startTime = now;
}

int cassettePlayerLevel(int64_t tState) {
    if (!cassettePlayer.playing) return 0;
    const int64_t sample = sampleAt(tState);
    if (sample < 0 || sample >= static_cast<int64_t>(cassettePlayer.levels.size())) return 0;
    return cassettePlayer.levels[static_cast<std::size_t>(sample)];
}

bool cassetteFinished(int64_t now) {
    return !cassettePlayer.playing || sampleAt(now) >= static_cast<int64_t>(cassettePlayer.levels.size());
}
