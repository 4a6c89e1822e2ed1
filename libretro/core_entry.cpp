// The entry points of the core: each front end call handed to the session through the core's
// record.
#include "libretro/content.h"
#include "libretro/core_input.h"
#include "libretro/core_options.h"
#include "libretro/core_record.h"
#include "libretro/core_states.h"
#include "libretro/front_end.h"
#include "libretro/input_descriptors.h"
#include "libretro/libretro_api.h"
#include "libretro/memory_maps.h"
#include "libretro/tape_images.h"

#include <memory>
#include <string>

extern "C" {

// The front end calls this before retro_init, when there is no core record yet, so it works with
// the given function alone. noGame says that the core also starts without content; retro_load_game
// then gets a null game.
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
    // A new record on each init, so settings, tapes and session do not carry over from an earlier
    // run in it.
    coreRecord = std::make_unique<CoreRecord>();
    connectFrontEnd();
    // Before the content: the front end tells the interface which tape it had in the deck last.
    announceTapeControl(frontEnd.environment);
}

void retro_deinit() {
    // Leaves coreRecord null. The keyboard callback, the port device call and the unload call test
    // for that; the other calls that use the record need retro_init to have run before them.
    coreRecord.reset();
}

unsigned retro_api_version() {
    return retro::API_VERSION;
}

// The extensions must match the table that contentKind searches, or the front end offers files
// that the core refuses. The first false says that no full path is needed, so content may come as
// data in memory; takeContent handles both ways.
void retro_get_system_info(retro::SystemInfo* info) {
    *info = {"Pelmo", PELMO_VERSION, "vz|vzs|bas|wav|flac|ogg|m3u", false, false};
}

void retro_get_system_av_info(retro::SystemAvInfo* info) {
    // The base size and the largest size are the same, as each frame has the full bitmap's size.
    // The picture's shape is given as 4:3, whatever the ratio of width to height in pixels.
    info->geometry = {FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT, 4.0f / 3.0f};
    info->timing = {FRAMES_PER_SECOND, SPEAKER_SAMPLE_RATE};
}

void retro_set_controller_port_device(unsigned port, unsigned device) {
    // Ports past PAD_COUNT are ignored. pollInput only compares the device with DEVICE_NONE, so
    // another type of device is still read as a joypad.
    if (coreRecord != nullptr && port < PAD_COUNT) coreRecord->padDevices[port] = device;
}

// The machine powered on afresh with the machine options as they are now, and the content again.
void retro_reset() {
    CoreRecord& core = *coreRecord;
    std::string error;
    // The call returns nothing, so a message is the one way to tell the user that the restart
    // failed.
    if (!startCoreSession(core, error)) showMessage(error, retro::LogLevel::ERROR);
    showSessionNotices(core);
}

void retro_run() {
    CoreRecord& core = *coreRecord;
    // Options come before input, so that a changed pad mode counts in this very frame, and input
    // comes before the frame, so that the machine sees the keys as they are now.
    takeOptionChanges(core);
    pollInput(core);
    std::string error;
    if (!runSessionFrame(core.session, error)) showMessage(error, retro::LogLevel::ERROR);
    showSessionNotices(core);
    // The picture is handed over even after an error. The pitch is in bytes: four for each pixel,
    // with no padding between rows.
    if (frontEnd.videoRefresh != nullptr)
        frontEnd.videoRefresh(core.session.machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                              FRAME_WIDTH * sizeof(uint32_t));
}

std::size_t retro_serialize_size() {
    return coreRecord->stateSize;
}

bool retro_serialize(void* data, std::size_t size) {
    return serializeCore(*coreRecord, data, size);
}

bool retro_unserialize(const void* data, std::size_t size) {
    return unserializeCore(*coreRecord, data, size);
}

// Empty but present, since a front end looks up the full set of entry points when it loads a core.
void retro_cheat_reset() {}
void retro_cheat_set(unsigned, bool, const char*) {}

bool retro_load_game(const retro::GameInfo* game) {
    CoreRecord& core = *coreRecord;
    auto format = retro::PixelFormat::XRGB8888;
    // The bitmap holds 32-bit pixels and is not converted, so a front end that refuses the format
    // cannot run the core.
    if (!frontEnd.environment(retro::ENV_SET_PIXEL_FORMAT, &format)) {
        logLine("the front end takes no XRGB8888 pictures", retro::LogLevel::ERROR);
        return false;
    }
    const char* directory = nullptr;
    // The call may succeed and still leave the directory null when none is set, hence both tests.
    // The record then keeps the value it has.
    if (frontEnd.environment(retro::ENV_GET_SYSTEM_DIRECTORY, &directory) && directory != nullptr)
        core.systemDirectory = directory;
    retro::KeyboardCallback keyboard{keyboardEvent};
    frontEnd.environment(retro::ENV_SET_KEYBOARD_CALLBACK, &keyboard);
    // Read before the input descriptors and the trial session, which both depend on the settings.
    core.settings = readCoreSettings(frontEnd.environment);
    announceControllers(frontEnd.environment);
    announceInputDescriptors(frontEnd.environment, core.settings);
    takeSystemImages(core);
    // The machine as the content will find it, for trying a program on it.
    startSession(core.session, core.images, chosenHardware(core.settings.machine).machine);
    std::string error;
    // A null game is a start without content, allowed by ENV_SET_SUPPORT_NO_GAME; the machine then
    // starts with nothing to load.
    if (game != nullptr && !takeContent(core, *game, error)) {
        showMessage(error, retro::LogLevel::ERROR);
        return false;
    }
    if (!startCoreSession(core, error)) {
        showMessage(error, retro::LogLevel::ERROR);
        return false;
    }
    if (core.tapes.images.empty()) announceTapeControl(frontEnd.environment, false);
    // The memory map is all achievements need of a core.
    bool achievements = true;
    frontEnd.environment(retro::ENV_SET_SUPPORT_ACHIEVEMENTS, &achievements);
    showSessionNotices(core);
    // Measured once, after the session has started, and then held: front ends size their state
    // buffers from retro_serialize_size and do not expect it to grow while the content runs.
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
    // The pointer here and the size from retro_get_memory_size must describe the same memory for
    // each id. Other ids, save RAM among them, get null and 0.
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
