// Damage as old tapes, tape heads and sound cards do it, for testing readers on signals whose
// content is known. Every function works on mono samples in place (or returns new ones) and is
// deterministic: the same seed gives the same damage.
#pragma once

#include <cstdint>
#include <vector>

namespace tape {

// Gaussian noise of the given standard deviation (the clean signal swings between -1 and +1).
void addNoise(std::vector<float>& samples, double deviation, uint32_t seed);
// Isolated clicks: spikes of one to three samples, of random sign, this many per second.
void addClicks(std::vector<float>& samples, double sampleRate, double perSecond, double height,
               uint32_t seed);
// Two one-pole low-passes in a row at the cutoff, as a worn head or a long cable round the edges.
void lowPass(std::vector<float>& samples, double sampleRate, double cutoffHz);
// Every sample times gain, plus offset: a quiet or a centred-off recording.
void scaleAndOffset(std::vector<float>& samples, double gain, double offset);
// The centre wandering slowly: a sine of the given size and period added.
void driftCentre(std::vector<float>& samples, double sampleRate, double size, double periodSeconds);
// Playback speed off by speed (1.03 is 3 % fast) and wavering by depth (0.03 is +-3 %) at
// wobbleHz: drift, wow (below 4 Hz) and flutter (above). Resampled by linear interpolation.
std::vector<float> varySpeed(const std::vector<float>& samples, double sampleRate, double speed, double depth,
                             double wobbleHz);
void invert(std::vector<float>& samples);
// The signal fading to residual of its size for length seconds from the moment at, with 1 ms
// slopes: a dropout of the oxide.
void dropout(std::vector<float>& samples, double sampleRate, double at, double length, double residual);
// The recording ending at the moment at (seconds).
void cut(std::vector<float>& samples, double sampleRate, double at);
// Two channels interleaved; the shorter is padded with silence.
std::vector<float> interleave(const std::vector<float>& left, const std::vector<float>& right);

// A mix of the damages above, applied in the order a recording meets them: the tape's speed, the
// head's low-pass, dropouts of the oxide, the recorder's polarity, level and centre, noise and
// clicks, the end of the recording, and the second channel of a stereo sound card.
struct TapeDamage {
    double speed = 1, wobble = 0, wobbleHz = 0;
    double lowPassHz = 0; // 0: none
    double dropoutAt = -1, dropoutLength = 0, dropoutResidual = 0.02;
    bool inverted = false;
    double gain = 1, offset = 0, drift = 0, driftPeriod = 7;
    double noise = 0;
    double clicksPerSecond = 0, clickHeight = 3;
    double cutAt = -1; // seconds; below 0: not cut
    enum class Stereo { Mono, Same, OtherNoise, OtherInverted, OtherSilent } stereo = Stereo::Mono;
    uint32_t seed = 1;
};

struct DamagedRecording {
    std::vector<float> samples; // interleaved when stereo
    int channels = 1;
};

DamagedRecording applyDamage(std::vector<float> samples, double sampleRate, const TapeDamage& damage);

} // namespace tape
