// The entry points of the core: the front end's calls, each handed to the machine.
#include "libretro/core_options.h"
#include "libretro/front_end.h"
#include "libretro/key_codes.h"
#include "libretro/libretro_api.h"
#include "libretro/pad_input.h"
#include "machine/machine_state.h"
#include "machine/vz_machine.h"
#include "rom/open_images.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Core {
    VzMachine machine;
    CoreSettings settings;
    std::string systemDirectory;
    bool keyboardCallback = false;
    uint8_t eventKeys[256]{}; // held by the keyboard callback's events
    std::vector<int16_t> stereo = std::vector<int16_t>(std::size_t{SPEAKER_SAMPLES_PER_FRAME} * 2);
    std::size_t stateSize = 0;
    int64_t statesSaved = 0;
    int64_t statesRestored = 0;
};

std::unique_ptr<Core> core;

int32_t readCoreKeys(void*, uint8_t* keyState) {
    std::memcpy(keyState, core->machine.keyState, 256);
    return 0;
}

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        core->stereo[2 * i] = core->stereo[2 * i + 1] = samples[i];
    if (frontEnd.audioSampleBatch != nullptr)
        frontEnd.audioSampleBatch(core->stereo.data(), static_cast<std::size_t>(count));
}

void keyboardEvent(bool down, unsigned keycode, uint32_t, uint16_t) {
    const uint8_t dik = dikFromRetroKey(keycode);
    if (core != nullptr && dik != 0) core->eventKeys[dik] = down ? 0x80 : 0;
}

void powerOnCore() {
    MachineFiles files;
    files.romPath = core->systemDirectory.empty() ? "" : core->systemDirectory + "/vzrom.v20";
    files.fontPath = core->systemDirectory.empty() ? "" : core->systemDirectory + "/vz200.fnt";
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    const PowerOnReport report = powerOnMachine(core->machine, files);
    core->machine.host = MachineHost{};
    core->machine.host.readKeyboardState = readCoreKeys;
    core->machine.host.speakerSamples = takeSpeaker;
    showMessage(report.romError.empty()
                    ? "Pelmo: the VZ ROM from the system directory"
                    : "Pelmo: no vzrom.v20 in the system directory; Pelmo's open ROM runs");
}

// The keys and joysticks of this frame: the keyboard callback's keys, the keyboard as polled and
// the pads.
void pollInput() {
    uint8_t keys[256];
    std::memcpy(keys, core->eventKeys, sizeof keys);
    if (frontEnd.inputState != nullptr) {
        for (const RetroKey& key : retroKeys()) {
            if (frontEnd.inputState(0, retro::DEVICE_KEYBOARD, 0, key.keycode) != 0) keys[key.dik] = 0x80;
        }
    }
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        PadButtons buttons = 0;
        if (frontEnd.inputState != nullptr) {
            for (unsigned id = 0; id < retro::JOYPAD_BUTTON_COUNT; ++id) {
                if (frontEnd.inputState(static_cast<unsigned>(pad), retro::DEVICE_JOYPAD, 0, id) != 0)
                    buttons |= static_cast<PadButtons>(1u << id);
            }
        }
        const PadMode mode = core->settings.padModes[pad];
        core->machine.joysticksHeld[pad] =
            core->settings.joysticks && mode != PadMode::Keys ? joystickFromPad(buttons) : 0;
        if (mode != PadMode::Joystick) pressPadKeys(buttons, core->settings.padKeys, keys);
    }
    std::memcpy(core->machine.keyState, keys, sizeof keys);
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
    core = std::make_unique<Core>();
    connectFrontEnd();
}

void retro_deinit() {
    core.reset();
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

void retro_set_controller_port_device(unsigned, unsigned) {}

void retro_reset() {
    powerOnCore();
}

void retro_run() {
    bool updated = false;
    if (frontEnd.environment(retro::ENV_GET_VARIABLE_UPDATE, &updated) && updated) {
        const MachineChoice machine = core->settings.machine;
        core->settings = readCoreSettings(frontEnd.environment);
        if (!(machine == core->settings.machine))
            showMessage("Pelmo: the machine's new options take effect at the next reset");
    }
    if (frontEnd.inputPoll != nullptr) frontEnd.inputPoll();
    pollInput();
    runMachineFrame(core->machine, true);
    if (frontEnd.videoRefresh != nullptr)
        frontEnd.videoRefresh(core->machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                              FRAME_WIDTH * sizeof(uint32_t));
}

std::size_t retro_serialize_size() {
    return core->stateSize;
}

bool retro_serialize(void* data, std::size_t size) {
    const std::vector<uint8_t> bytes = writeStateBytes(saveMachineState(core->machine, "", "", {}));
    if (bytes.size() + 4 > size) return false;
    auto* out = static_cast<uint8_t*>(data);
    const auto length = static_cast<uint32_t>(bytes.size());
    std::memcpy(out, &length, 4);
    std::memcpy(out + 4, bytes.data(), bytes.size());
    std::memset(out + 4 + bytes.size(), 0, size - 4 - bytes.size());
    ++core->statesSaved;
    return true;
}

bool retro_unserialize(const void* data, std::size_t size) {
    if (size < 4) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    uint32_t length = 0;
    std::memcpy(&length, in, 4);
    if (length > size - 4) return false;
    auto state = std::make_unique<MachineState>();
    std::string error;
    if (!readStateBytes({in + 4, length}, *state, error)) {
        logLine("the state does not restore: " + error, retro::LogLevel::ERROR);
        return false;
    }
    restoreMachineState(core->machine, *state);
    ++core->statesRestored;
    return true;
}

void retro_cheat_reset() {}
void retro_cheat_set(unsigned, bool, const char*) {}

bool retro_load_game(const retro::GameInfo* game) {
    (void)game;
    auto format = retro::PixelFormat::XRGB8888;
    if (!frontEnd.environment(retro::ENV_SET_PIXEL_FORMAT, &format)) {
        logLine("the front end has no XRGB8888 pixels", retro::LogLevel::ERROR);
        return false;
    }
    const char* directory = nullptr;
    if (frontEnd.environment(retro::ENV_GET_SYSTEM_DIRECTORY, &directory) && directory != nullptr)
        core->systemDirectory = directory;
    retro::KeyboardCallback keyboard{keyboardEvent};
    core->keyboardCallback = frontEnd.environment(retro::ENV_SET_KEYBOARD_CALLBACK, &keyboard);
    core->settings = readCoreSettings(frontEnd.environment);
    powerOnCore();
    MachineState longest = saveMachineState(core->machine, std::string(STATE_NAME_LIMIT, 'x'),
                                            std::string(STATE_NAME_LIMIT, 'x'), {});
    longest.tape.tapeName = std::string(STATE_NAME_LIMIT, 'x');
    core->stateSize = 4 + writeStateBytes(longest).size();
    return true;
}

bool retro_load_game_special(unsigned, const retro::GameInfo*, std::size_t) {
    return false;
}

void retro_unload_game() {
    logLine(std::to_string(core->statesSaved) + " states saved and " + std::to_string(core->statesRestored) +
                " restored",
            retro::LogLevel::DEBUG);
}

unsigned retro_get_region() {
    return static_cast<unsigned>(retro::Region::PAL);
}

void* retro_get_memory_data(unsigned id) {
    return id == retro::MEMORY_SYSTEM_RAM ? core->machine.memoryImage + RAM_START : nullptr;
}

std::size_t retro_get_memory_size(unsigned id) {
    return id == retro::MEMORY_SYSTEM_RAM ? core->machine.ramLength : 0;
}

} // extern "C"
