#include "host/state_files.h"

#include "host/frame_loop.h"
#include "host/notices.h"
#include "host/session_notices.h"
#include "session/session.h"

#include <cstdio>
#include <filesystem>

namespace {

// A state file whose session part reads too; error names the file.
bool readSessionStateFile(const std::string& path, MachineState& state, std::string& error) {
    if (!readStateFile(path, state, error)) return false;
    if (sessionPartReads(state, error)) return true;
    error = path + ": " + error;
    return false;
}

} // namespace

bool readStartState(HostOptions& options, std::unique_ptr<MachineState>& state, std::string& error) {
    state.reset();
    // The speaker rule the command line chose (--speaker-rule or a --machine profile), if it chose
    // one: a state's own rule is named only when it differs from that choice.
    desktop.session.speakerRuleChosen = chosenSpeakerRule(options.hardware);
    if (options.stateInPath.empty()) return true;
    auto read = std::make_unique<MachineState>();
    if (!readSessionStateFile(options.stateInPath, *read, error)) return false;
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
    desktop.tapePlacedByState =
        desktop.session.tape.inserted && !desktop.session.tape.name.empty() && !state.tape.tapeName.empty();
    applySessionState(desktop.session, state, {});
    showSessionNotices();
}

bool tapePlacedByState() {
    return desktop.tapePlacedByState;
}

bool loadHostState(const std::string& path, std::string& error) {
    auto state = std::make_unique<MachineState>();
    if (!readSessionStateFile(path, *state, error)) return false;
    applyHostState(*state);
    return true;
}

MachineState currentHostState() {
    return sessionState(desktop.session);
}

bool saveHostState(const std::string& path, std::string& error) {
    auto state = std::make_unique<MachineState>(currentHostState());
    return writeStateFile(path, *state, error);
}
