// The entry points of the core: each front end call handed to the session through the core's
// record.
#include "libretro/content.h"
#include "libretro/core_options.h"
#include "libretro/core_record.h"
#include "libretro/front_end.h"
#include "libretro/input_descriptors.h"
#include "libretro/key_codes.h"
#include "libretro/libretro_api.h"
#include "libretro/memory_maps.h"
#include "libretro/pad_input.h"
#include "libretro/tape_images.h"
#include "machine/machine_state.h"
#include "session/session_state.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char VZ_ROM_FILE[] = "vzrom.v20";
constexpr char VZ_FONT_FILE[] = "vz200.fnt";

void takeSpeaker(void* context, const int16_t* samples, int32_t count) {
    auto& core = *static_cast<CoreRecord*>(static_cast<Session*>(context)->frontEnd);
    core.stereo.resize(2 * static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        core.stereo[2 * i] = core.stereo[2 * i + 1] = samples[i];
    if (frontEnd.audioSampleBatch != nullptr)
        frontEnd.audioSampleBatch(core.stereo.data(), static_cast<std::size_t>(count));
}

void keyboardEvent(bool down, unsigned keycode, uint32_t, uint16_t) {
    const uint8_t dik = dikFromRetroKey(keycode);
    if (coreRecord != nullptr && dik != 0) holdKey(*coreRecord, dik, KEY_FROM_EVENTS, down);
}

// The VZ ROM and character set from the system directory when they are there, Pelmo's open ones
// otherwise; a message says which.
void takeSystemImages(CoreRecord& core) {
    core.images = SessionImages{};
    std::string romError = "no system directory", fontError = romError;
    std::vector<uint8_t> bytes;
    if (!core.systemDirectory.empty()) {
        if (readWholeFile(core.systemDirectory + "/" + VZ_ROM_FILE, bytes, romError)) {
            core.images.rom = std::move(bytes);
            core.images.romName = VZ_ROM_FILE;
        }
        if (readWholeFile(core.systemDirectory + "/" + VZ_FONT_FILE, bytes, fontError)) {
            core.images.font = std::move(bytes);
            core.images.fontName = VZ_FONT_FILE;
        }
    }
    std::string text = core.images.rom ? "The VZ ROM (vzrom.v20) from the system directory"
                                       : "Pelmo's open ROM (vzrom.v20: " + romError + ")";
    text += core.images.font ? ", the VZ character set (vz200.fnt)"
                             : ", Pelmo's open character set (vz200.fnt: " + fontError + ")";
    showMessage(text);
}

// A fresh session of the images and the machine options, and the content started in it.
bool startCoreSession(CoreRecord& core, std::string& error) {
    startSession(core.session, core.images, chosenHardware(core.settings.machine));
    core.session.frontEnd = &core;
    core.session.machine.host.speakerSamples = takeSpeaker;
    std::memset(core.keyHolders, 0, sizeof core.keyHolders);
    core.romCallTold = false;
    announceMemoryMaps(frontEnd.environment, core.session.machine);
    return startContent(core, error);
}

// The content by its kind into the record: what to load or restore, the recordings for the deck.
// False with the reason when it is none of them.
bool takeContent(CoreRecord& core, const retro::GameInfo& game, std::string& error) {
    const std::string path = game.path != nullptr ? game.path : "";
    std::vector<uint8_t> bytes;
    if (game.data != nullptr)
        bytes.assign(static_cast<const uint8_t*>(game.data),
                     static_cast<const uint8_t*>(game.data) + game.size);
    core.content.name = fileName(path);
    if (game.data == nullptr && !readWholeFile(path, bytes, error)) {
        error = core.content.name + ": " + error;
        return false;
    }
    switch (contentKind(path)) {
    case ContentKind::PROGRAM: {
        // Tried on a copy of the session as it will be when the program loads (a program's text
        // tokenised as its BASIC program file), so that what the loader refuses is refused now,
        // not once the machine has booted.
        auto trial = std::make_unique<Session>(core.session);
        if (!loadSessionProgram(*trial, bytes, core.content.name, error)) return false; // names the file
        core.content.program = std::move(bytes);
        return true;
    }
    case ContentKind::STATE: {
        auto state = std::make_unique<MachineState>();
        if (!readStateBytes(bytes, *state, error)) {
            error = core.content.name + ": " + error;
            return false;
        }
        core.content.state = std::move(bytes);
        return true;
    }
    case ContentKind::RECORDING: {
        TapeImage image{path, core.content.name, {}};
        if (!recordingLevels(bytes, image.recording, error)) {
            error = core.content.name + " " + error;
            return false;
        }
        core.tapes.images.push_back(std::move(image));
        break;
    }
    case ContentKind::LIST: {
        for (const std::string& entry : listEntries(bytes, path)) {
            TapeImage image{entry, fileName(entry), {}};
            std::vector<uint8_t> recording;
            if (contentKind(entry) != ContentKind::RECORDING) {
                error = core.content.name + " lists " + image.label +
                        ", which is not a recording (.wav, .flac, .ogg)";
                return false;
            }
            if (!readWholeFile(entry, recording, error) ||
                !recordingLevels(recording, image.recording, error)) {
                error = core.content.name + " lists " + image.label + ", which " + error;
                return false;
            }
            core.tapes.images.push_back(std::move(image));
        }
        if (core.tapes.images.empty()) {
            error = core.content.name + " lists no recording";
            return false;
        }
        break;
    }
    case ContentKind::UNKNOWN:
        error = core.content.name +
                " is not a VZ program (.vz, .bas), a state (.vzs) or a recording (.wav, .flac, .ogg, .m3u)";
        return false;
    }
    // The recordings go into the deck: the one the front end last had in it, else the first.
    CoreTapes& tapes = core.tapes;
    tapes.index = 0;
    if (tapes.initialIndex < tapes.images.size() &&
        tapes.images[tapes.initialIndex].path == tapes.initialPath)
        tapes.index = tapes.initialIndex;
    tapes.ejected = false;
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

// The keys and joysticks of this frame: the keyboard as polled, and the pads by their modes.
void pollInput(CoreRecord& core) {
    if (frontEnd.inputPoll != nullptr) frontEnd.inputPoll();
    if (frontEnd.inputState == nullptr) return;
    for (const RetroKey& key : retroKeys())
        holdKey(core, key.dik, KEY_FROM_POLL,
                frontEnd.inputState(0, retro::DEVICE_KEYBOARD, 0, key.keycode) != 0);
    uint8_t padKeys[256]{};
    for (unsigned pad = 0; pad < PAD_COUNT; ++pad) {
        PadButtons buttons = 0;
        if (core.padDevices[pad] != retro::DEVICE_NONE) {
            for (unsigned id = 0; id < retro::JOYPAD_BUTTON_COUNT; ++id) {
                if (frontEnd.inputState(pad, retro::DEVICE_JOYPAD, 0, id) != 0)
                    buttons |= static_cast<PadButtons>(1u << id);
            }
        }
        const PadMode mode = core.settings.padModes[pad];
        core.session.machine.joysticksHeld[pad] =
            core.settings.joysticks && mode != PadMode::Keys ? joystickFromPad(buttons) : 0;
        if (mode != PadMode::Joystick) pressPadKeys(buttons, core.settings.padKeys, padKeys);
    }
    for (int dik = 1; dik < 256; ++dik)
        holdKey(core, static_cast<uint8_t>(dik), KEY_FROM_PADS, padKeys[dik] != 0);
}

void takeOptionChanges(CoreRecord& core) {
    bool updated = false;
    if (!frontEnd.environment(retro::ENV_GET_VARIABLE_UPDATE, &updated) || !updated) return;
    const CoreSettings was = core.settings;
    core.settings = readCoreSettings(frontEnd.environment);
    if (!(was.machine == core.settings.machine))
        showMessage("The machine's new options take effect at the next reset");
    announceInputDescriptors(frontEnd.environment, core.settings);
}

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

extern "C" {

void retro_set_environment(retro::EnvironmentFunction environment) {
    frontEnd.environment = environment;
    bool noGame = true;
    environment(retro::ENV_SET_SUPPORT_NO_GAME, &noGame);
    registerCoreOptions(environment);
}

void retro_set_video_refresh(retro::VideoRefreshFunction function) {
    frontEnd.videoRefresh = function;
}
void retro_set_audio_sample(retro::AudioSampleFunction function) {
    frontEnd.audioSample = function;
}
void retro_set_audio_sample_batch(retro::AudioSampleBatchFunction function) {
    frontEnd.audioSampleBatch = function;
}
void retro_set_input_poll(retro::InputPollFunction function) {
    frontEnd.inputPoll = function;
}
void retro_set_input_state(retro::InputStateFunction function) {
    frontEnd.inputState = function;
}

void retro_init() {
    coreRecord = std::make_unique<CoreRecord>();
    connectFrontEnd();
    // Before the content: the front end tells the interface which tape it had in the deck last.
    announceTapeControl(frontEnd.environment);
}

void retro_deinit() {
    coreRecord.reset();
}

unsigned retro_api_version() {
    return retro::API_VERSION;
}

void retro_get_system_info(retro::SystemInfo* info) {
    *info = {"Pelmo", PELMO_VERSION, "vz|vzs|bas|wav|flac|ogg|m3u", false, false};
}

void retro_get_system_av_info(retro::SystemAvInfo* info) {
    info->geometry = {FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT, 4.0f / 3.0f};
    info->timing = {FRAMES_PER_SECOND, SPEAKER_SAMPLE_RATE};
}

void retro_set_controller_port_device(unsigned port, unsigned device) {
    if (coreRecord != nullptr && port < PAD_COUNT) coreRecord->padDevices[port] = device;
}

// The machine powered on afresh with the machine options as they are now, and the content again.
void retro_reset() {
    CoreRecord& core = *coreRecord;
    std::string error;
    if (!startCoreSession(core, error)) showMessage(error, retro::LogLevel::ERROR);
    showSessionNotices(core);
}

void retro_run() {
    CoreRecord& core = *coreRecord;
    takeOptionChanges(core);
    pollInput(core);
    std::string error;
    if (!runSessionFrame(core.session, error)) showMessage(error, retro::LogLevel::ERROR);
    showSessionNotices(core);
    if (frontEnd.videoRefresh != nullptr)
        frontEnd.videoRefresh(core.session.machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                              FRAME_WIDTH * sizeof(uint32_t));
}

std::size_t retro_serialize_size() {
    return coreRecord->stateSize;
}

// The session's state file, then zero bytes up to the fixed size.
bool retro_serialize(void* data, std::size_t size) {
    CoreRecord& core = *coreRecord;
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

// All or nothing: a state that does not read leaves the machine and the session as they were.
bool retro_unserialize(const void* data, std::size_t size) {
    CoreRecord& core = *coreRecord;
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

void retro_cheat_reset() {}
void retro_cheat_set(unsigned, bool, const char*) {}

bool retro_load_game(const retro::GameInfo* game) {
    CoreRecord& core = *coreRecord;
    auto format = retro::PixelFormat::XRGB8888;
    if (!frontEnd.environment(retro::ENV_SET_PIXEL_FORMAT, &format)) {
        logLine("the front end takes no XRGB8888 pictures", retro::LogLevel::ERROR);
        return false;
    }
    const char* directory = nullptr;
    if (frontEnd.environment(retro::ENV_GET_SYSTEM_DIRECTORY, &directory) && directory != nullptr)
        core.systemDirectory = directory;
    retro::KeyboardCallback keyboard{keyboardEvent};
    frontEnd.environment(retro::ENV_SET_KEYBOARD_CALLBACK, &keyboard);
    core.settings = readCoreSettings(frontEnd.environment);
    announceControllers(frontEnd.environment);
    announceInputDescriptors(frontEnd.environment, core.settings);
    takeSystemImages(core);
    // The machine as the content will find it, for trying a program on it.
    startSession(core.session, core.images, chosenHardware(core.settings.machine));
    std::string error;
    if (game != nullptr && !takeContent(core, *game, error)) {
        showMessage(error, retro::LogLevel::ERROR);
        return false;
    }
    if (!startCoreSession(core, error)) {
        showMessage(error, retro::LogLevel::ERROR);
        return false;
    }
    if (core.tapes.images.empty()) announceTapeControl(frontEnd.environment, false);
    showSessionNotices(core);
    core.stateSize = largestState(core);
    return true;
}

bool retro_load_game_special(unsigned, const retro::GameInfo*, std::size_t) {
    return false;
}

void retro_unload_game() {
    if (coreRecord == nullptr) return;
    logLine(std::to_string(coreRecord->statesSaved) + " states saved and " +
                std::to_string(coreRecord->statesRestored) + " restored",
            retro::LogLevel::DEBUG);
}

unsigned retro_get_region() {
    return static_cast<unsigned>(retro::Region::PAL);
}

void* retro_get_memory_data(unsigned id) {
    VzMachine& m = coreRecord->session.machine;
    if (id == retro::MEMORY_SYSTEM_RAM) return systemRam(m);
    if (id == retro::MEMORY_VIDEO_RAM) return videoRam(m);
    return nullptr;
}

std::size_t retro_get_memory_size(unsigned id) {
    const VzMachine& m = coreRecord->session.machine;
    if (id == retro::MEMORY_SYSTEM_RAM) return systemRamSize(m);
    if (id == retro::MEMORY_VIDEO_RAM) return VIDEO_RAM_SIZE;
    return 0;
}

} // extern "C"
