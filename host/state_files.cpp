#include "host/state_files.h"

#include "host/frame_loop.h"
#include "host/machine_start.h"
#include "host/notices.h"
#include "host/sound_and_tape.h"
#include "machine/memory_size.h"
#include "session/session.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// What a state calls the images in force.
std::string romInForce() {
    const std::string& file = machineImagesInUse().romFile;
    return file.empty() ? OPEN_ROM_NAME : file;
}
std::string fontInForce() {
    const std::string& file = machineImagesInUse().fontFile;
    return file.empty() ? OPEN_FONT_NAME : file;
}

// The speaker rule the command line chose (--speaker-rule or a --machine profile), if it chose
// one: a state's own rule is named only when it differs from that choice.
std::optional<SpeakerRule> ruleChosen;

const char* speakerRuleName(SpeakerRule rule) {
    return rule == SpeakerRule::Unequal ? "unequal" : "difference";
}

} // namespace

bool readStartState(HostOptions& options, std::unique_ptr<MachineState>& state, std::string& error) {
    state.reset();
    const HardwareChoice& choice = options.hardware;
    ruleChosen.reset();
    if (choice.speakerRule || !choice.profile.empty()) ruleChosen = choice.machine.speakerRule;
    if (options.stateInPath.empty()) return true;
    auto read = std::make_unique<MachineState>();
    if (!readStateFile(options.stateInPath, *read, error)) return false;
    const std::string& tape = read->tape.tapeName;
    if (options.tapePath.empty() && !tape.empty()) {
        std::error_code missing;
        if (std::filesystem::is_regular_file(tape, missing))
            options.tapePath = tape;
        else
            showNotice(options.stateInPath + ": the state's tape " + tape +
                       " is not there; the cassette input stays silent");
    }
    state = std::move(read);
    return true;
}

void applyHostState(const MachineState& state) {
    for (const std::string& warning : stateImageWarnings(hostMachine, state, romInForce(), fontInForce()))
        showNotice("warning: the state was " + warning);
    const HardwareOptions& was = hostMachine.hardware;
    const HardwareOptions& saved = state.registers.hardware;
    if (was.extendedGraphics != saved.extendedGraphics || was.fieldSync != saved.fieldSync ||
        was.memory != saved.memory || (ruleChosen && *ruleChosen != saved.speakerRule))
        showNotice(std::string("warning: the state was saved with other hardware options than this run's "
                               "(memory ") +
                   memorySizeInfo(saved.memory).name + ", extended graphics " +
                   (saved.extendedGraphics ? "on" : "off") + ", field sync " +
                   (saved.fieldSync ? "on" : "off") + ", speaker rule " + speakerRuleName(saved.speakerRule) +
                   "); the state's are in force");
    restoreMachineState(hostMachine, state);
    setCassettePosition(state.tape);
}

bool loadHostState(const std::string& path, std::string& error) {
    auto state = std::make_unique<MachineState>();
    if (!readStateFile(path, *state, error)) return false;
    applyHostState(*state);
    return true;
}

MachineState currentHostState() {
    return saveMachineState(hostMachine, romInForce(), fontInForce(), cassettePosition());
}

bool saveHostState(const std::string& path, std::string& error) {
    auto state = std::make_unique<MachineState>(currentHostState());
    return writeStateFile(path, *state, error);
}
