/*
 * Looks for settings that decode a recording by running the whole decoder again for each
 * candidate. hintFor walks the list from trialSettings in order, decodesWith opens the file afresh
 * for each trial, and changeFrom puts the first success into words. The order of the list
 * therefore decides which hint is given when several settings would work.
 */
#include "hint.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "record.h"
#include "session.h"
#include "terminal.h"

namespace {

// A trigger amplitude of 128 or more never completes a period, so the trials stay below it.
constexpr int HIGHEST_USEFUL_TRIGAMP = 127;

} // namespace

std::vector<RunSettings> trialSettings(const RunSettings& given) {
    std::vector<int16_t> amplitudes;
    // Integer halving ends the list early at small values: 10 gives 5, 2 and 1, while 1 gives
    // nothing. Doubling 10 gives 20, 40 and 80, but 100 has no higher trial because 200 is over
    // the limit.
    for (int t = given.trigamp / 2, n = 0; t >= 1 && n < 3; t /= 2, ++n)
        amplitudes.push_back(static_cast<int16_t>(t));
    for (int t = given.trigamp * 2, n = 0; t <= HIGHEST_USEFUL_TRIGAMP && n < 3; t *= 2, ++n)
        amplitudes.push_back(static_cast<int16_t>(t));

    std::vector<RunSettings> trials;
    RunSettings turned = given;
    turned.inverse = !given.inverse;
    // The given settings themselves are not in the list, as they have already failed. With an
    // amplitude of 10 that makes 13 trials: this one, then six for each phase.
    trials.push_back(turned);
    for (bool inverse : {given.inverse, !given.inverse}) {
        for (int16_t trigamp : amplitudes) {
            RunSettings trial = given;
            trial.inverse = inverse;
            trial.trigamp = trigamp;
            trials.push_back(trial);
        }
    }
    for (RunSettings& trial : trials)
        trial.content = false;
    return trials;
}

std::string changeFrom(const RunSettings& given, const RunSettings& trial) {
    std::string added;
    if (trial.inverse && !given.inverse) added = "-inverse";
    if (trial.trigamp != given.trigamp)
        added += (added.empty() ? "-t:" : " -t:") + std::to_string(trial.trigamp);
    // Only a dropped -inverse needs "without"; when both settings have the same phase, it is not
    // mentioned.
    std::string change = given.inverse && !trial.inverse ? "without -inverse" : "";
    if (!added.empty()) change += (change.empty() ? "with " : ", with ") + added;
    return change;
}

bool decodesWith(const std::string& path, const RunSettings& settings) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string discarded;
    Console quiet{.capture = &discarded};
    // A new session for each trial keeps state from one attempt out of the next. It points to the
    // local console declared above, which outlives it.
    auto session = std::make_unique<Session>();
    session->console = &quiet;
    session->settings = settings;
    session->writesFiles = false;
    startSampleSource(session->source, fd, settings);
    bool decoded = decodeRecording(*session, fd, "");
    close(fd);
    return decoded;
}

std::string hintFor(const std::string& path, const RunSettings& given) {
    for (const RunSettings& trial : trialSettings(given)) {
        if (decodesWith(path, trial)) return "hint: the recording decodes " + changeFrom(given, trial) + ".";
        // Checked after a failed trial, because a signal may be what made it fail; going on would
        // end in the claim that no setting works.
        if (stopSignal() != 0) return {};
    }
    return "hint: neither -inverse nor another -t: decodes this recording; vztape may recover it.";
}
