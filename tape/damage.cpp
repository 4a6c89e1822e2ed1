/*
 * Makes test recordings by damaging a clean mono signal in steps. applyDamage runs the steps that
 * its settings switch on, each on the output of the one before, and adds a second channel last, so
 * the other steps handle mono only. Moments are given in seconds and become sample indices through
 * the sample rate. Each random step seeds a generator of its own, so switching one off leaves the
 * random draws of the others unchanged.
 */
#include "tape/damage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tape {

namespace {

std::size_t sampleAt(const std::vector<float>& samples, double sampleRate, double seconds) {
    // Clamped before the cast, as a negative double has no defined value as std::size_t; a moment
    // past the end gives the size, which serves as an exclusive end.
    const double index = std::max(0.0, seconds * sampleRate);
    return std::min(samples.size(), static_cast<std::size_t>(index));
}

} // namespace

void addNoise(std::vector<float>& samples, double deviation, uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, deviation);
    for (float& s : samples)
        s = static_cast<float>(s + noise(random));
}

void addClicks(std::vector<float>& samples, double sampleRate, double perSecond, double height,
               uint32_t seed) {
    std::mt19937 random(seed);
    // The jitter averages 1, so the mean gap is one spacing: at 44100 Hz and 10 clicks a second,
    // 4410 samples, each gap lying between 882 and 7938.
    const double spacing = sampleRate / perSecond;
    std::uniform_real_distribution<double> jitter(0.2, 1.8);
    std::uniform_int_distribution<int> width(1, 3), sign(0, 1);
    for (double at = spacing * jitter(random); at < static_cast<double>(samples.size());
         at += spacing * jitter(random)) {
        const float level = static_cast<float>(sign(random) ? height : -height);
        const std::size_t first = static_cast<std::size_t>(at),
                          last = std::min(samples.size(), first + static_cast<std::size_t>(width(random)));
        for (std::size_t i = first; i < last; ++i)
            samples[i] = level;
    }
}

void lowPass(std::vector<float>& samples, double sampleRate, double cutoffHz) {
    // The share of its old value a stage keeps per sample: a 5000 Hz cutoff at 44100 Hz gives
    // exp(-0.712) = 0.49, so each stage moves about half way to its input.
    const double pole = std::exp(-2 * std::numbers::pi * cutoffHz / sampleRate);
    double first = 0, second = 0;
    for (float& s : samples) {
        first += (1 - pole) * (s - first);
        second += (1 - pole) * (first - second);
        s = static_cast<float>(second);
    }
}

void scaleAndOffset(std::vector<float>& samples, double gain, double offset) {
    for (float& s : samples)
        s = static_cast<float>(s * gain + offset);
}

void driftCentre(std::vector<float>& samples, double sampleRate, double size, double periodSeconds) {
    const double step = 2 * std::numbers::pi / (periodSeconds * sampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(samples[i] + size * std::sin(step * static_cast<double>(i)));
}

std::vector<float> varySpeed(const std::vector<float>& samples, double sampleRate, double speed, double depth,
                             double wobbleHz) {
    std::vector<float> result;
    result.reserve(static_cast<std::size_t>(static_cast<double>(samples.size()) / speed * (1 + depth)) + 1);
    const double step = 2 * std::numbers::pi * wobbleHz / sampleRate;
    double source = 0;
    // Interpolation reads samples[i + 1], so the loop stops before the last sample; fewer than two
    // samples give an empty result.
    for (std::size_t n = 0; source + 1 < static_cast<double>(samples.size()); ++n) {
        const std::size_t i = static_cast<std::size_t>(source);
        const double part = source - static_cast<double>(i);
        result.push_back(static_cast<float>(samples[i] * (1 - part) + samples[i + 1] * part));
        // source has to move forward, which needs speed above 0 and depth below 1.
        source += speed * (1 + depth * std::sin(step * static_cast<double>(n)));
    }
    return result;
}

void invert(std::vector<float>& samples) {
    for (float& s : samples)
        s = -s;
}

void dropout(std::vector<float>& samples, double sampleRate, double at, double length, double residual) {
    const double slope = 0.001;
    // The slopes lie outside the length: a dropout at 1 s for 0.5 s touches 0.999 s to 1.501 s.
    const std::size_t first = sampleAt(samples, sampleRate, at - slope),
                      last = sampleAt(samples, sampleRate, at + length + slope);
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // How far the nearer slope has been passed, 1 or more in the full dropout; halfway, with
        // residual 0.02, gain is 1 - 0.98 * 0.5 = 0.51.
        const double into = std::min(t - (at - slope), at + length + slope - t) / slope;
        const double gain = into >= 1 ? residual : 1 - (1 - residual) * std::clamp(into, 0.0, 1.0);
        samples[i] = static_cast<float>(samples[i] * gain);
    }
}

void cut(std::vector<float>& samples, double sampleRate, double at) {
    samples.resize(sampleAt(samples, sampleRate, at));
}

std::vector<float> interleave(const std::vector<float>& left, const std::vector<float>& right) {
    const std::size_t frames = std::max(left.size(), right.size());
    std::vector<float> both(2 * frames, 0.0f);
    for (std::size_t i = 0; i < left.size(); ++i)
        both[2 * i] = left[i];
    for (std::size_t i = 0; i < right.size(); ++i)
        both[2 * i + 1] = right[i];
    return both;
}

DamagedRecording applyDamage(std::vector<float> samples, double sampleRate, const TapeDamage& damage) {
    // Comes first, so dropoutAt and cutAt count in the resampled signal's time: at speed 2, its
    // moment 1 s holds what was at 2 s.
    if (damage.speed != 1 || damage.wobble != 0)
        samples = varySpeed(samples, sampleRate, damage.speed, damage.wobble, damage.wobbleHz);
    if (damage.lowPassHz > 0) lowPass(samples, sampleRate, damage.lowPassHz);
    if (damage.dropoutAt >= 0)
        dropout(samples, sampleRate, damage.dropoutAt, damage.dropoutLength, damage.dropoutResidual);
    if (damage.inverted) invert(samples);
    scaleAndOffset(samples, damage.gain, damage.offset);
    if (damage.drift != 0) driftCentre(samples, sampleRate, damage.drift, damage.driftPeriod);
    if (damage.noise > 0) addNoise(samples, damage.noise, damage.seed);
    if (damage.clicksPerSecond > 0)
        addClicks(samples, sampleRate, damage.clicksPerSecond, damage.clickHeight, damage.seed + 1);
    if (damage.cutAt >= 0) cut(samples, sampleRate, damage.cutAt);
    using Stereo = TapeDamage::Stereo;
    if (damage.stereo == Stereo::Mono) return DamagedRecording{std::move(samples), 1};
    std::vector<float> other;
    if (damage.stereo == Stereo::Same) other = samples;
    // Both channels then have the same variance, so signalChannel, which keeps the first of
    // equals, takes the inverted one.
    if (damage.stereo == Stereo::OtherInverted) {
        other = samples;
        invert(other);
    }
    if (damage.stereo == Stereo::OtherNoise) {
        other.assign(samples.size(), 0.0f);
        addNoise(other, 0.5, damage.seed + 2);
    }
    if (damage.stereo == Stereo::OtherSilent) other.assign(samples.size(), 0.0f);
    return DamagedRecording{interleave(other, samples), 2};
}

} // namespace tape
