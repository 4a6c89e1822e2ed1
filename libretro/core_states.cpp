#include "libretro/core_states.h"

#include "libretro/front_end.h"
#include "libretro/memory_maps.h"
#include "machine/machine_state.h"
#include "session/session_state.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The length of the state file at the start of a serialized state, which zero bytes follow: its
// sections walked up to the last, "END ". 0 when they do not add up.
std::size_t stateLength(const uint8_t* bytes, std::size_t size) {
    constexpr std::size_t HEAD = 12; // magic and version
    std::size_t at = HEAD;
    while (at + 8 <= size) {
        uint32_t length = 0;
        std::memcpy(&length, bytes + at + 4, 4);
        const bool last = std::memcmp(bytes + at, "END ", 4) == 0;
        if (length > size - at - 8) return 0;
        at += 8 + length;
        if (last) return at;
    }
    return 0;
}

} // namespace

bool serializeCore(CoreRecord& core, void* data, std::size_t size) {
    const std::vector<uint8_t> bytes = saveSessionState(core.session);
    if (bytes.size() > size) {
        logLine("a state of " + std::to_string(bytes.size()) + " bytes does not fit the " +
                    std::to_string(size) + " the front end gave",
                retro::LogLevel::ERROR);
        return false;
    }
    auto* out = static_cast<uint8_t*>(data);
    std::memcpy(out, bytes.data(), bytes.size());
    std::memset(out + bytes.size(), 0, size - bytes.size());
    ++core.statesSaved;
    return true;
}

bool unserializeCore(CoreRecord& core, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::size_t length = stateLength(bytes, size);
    std::string error;
    if (length == 0) length = size; // the reader says what is wrong with it
    const std::string name = "state";
    const uint32_t ramBefore = core.session.machine.ramLength;
    if (!restoreSessionState(core.session, {bytes, length}, name, error)) {
        // The reason follows the name: "state: was written in state format 2, ...".
        showMessage("The state was not restored: it " + error.substr(name.size() + 2),
                    retro::LogLevel::ERROR);
        return false;
    }
    // The state's hardware is in force now, its memory size too.
    if (core.session.machine.ramLength != ramBefore)
        announceMemoryMaps(frontEnd.environment, core.session.machine);
    showSessionNotices(core);
    ++core.statesRestored;
    return true;
}

// The largest state this run can save: the state now (with the program still to load, if any) with
// its names at their longest and the session's own part in it whether anything is under way or not.
// The core types nothing, so nothing else in the part grows.
std::size_t largestState(const CoreRecord& core) {
    auto state = std::make_unique<MachineState>(sessionState(core.session));
    state->romName.assign(STATE_NAME_LIMIT, 'x');
    state->fontName.assign(STATE_NAME_LIMIT, 'x');
    state->tape.tapeName.assign(STATE_NAME_LIMIT, 'x');
    state->sessionPart = writeSessionPart(core.session);
    return writeStateBytes(*state).size();
}
