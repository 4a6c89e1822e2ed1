// A libretro front end of the tests' own: it loads the core with dlopen, answers its environment
// calls, feeds it keys and pads frame by frame, and keeps what it hands back (frames, sound,
// messages, options, the disk and memory interfaces), so that a test can drive the core as
// RetroArch would and look at everything it does.
#pragma once

#include "libretro/libretro_api.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct CoreEntryPoints {
    decltype(&retro_set_environment) setEnvironment;
    decltype(&retro_set_video_refresh) setVideoRefresh;
    decltype(&retro_set_audio_sample) setAudioSample;
    decltype(&retro_set_audio_sample_batch) setAudioSampleBatch;
    decltype(&retro_set_input_poll) setInputPoll;
    decltype(&retro_set_input_state) setInputState;
    decltype(&retro_init) init;
    decltype(&retro_deinit) deinit;
    decltype(&retro_api_version) apiVersion;
    decltype(&retro_get_system_info) getSystemInfo;
    decltype(&retro_get_system_av_info) getSystemAvInfo;
    decltype(&retro_set_controller_port_device) setControllerPortDevice;
    decltype(&retro_reset) reset;
    decltype(&retro_run) run;
    decltype(&retro_serialize_size) serializeSize;
    decltype(&retro_serialize) serialize;
    decltype(&retro_unserialize) unserialize;
    decltype(&retro_load_game) loadGame;
    decltype(&retro_unload_game) unloadGame;
    decltype(&retro_get_region) getRegion;
    decltype(&retro_get_memory_data) getMemoryData;
    decltype(&retro_get_memory_size) getMemorySize;
};

// The core, loaded once per test program (its entry points hold no context, so there is one).
const CoreEntryPoints& core();

struct FrontEndRecord {
    // What the front end offers.
    std::string systemDirectory;
    unsigned coreOptionsVersion = 2;                 // 0: only the oldest variables
    std::map<std::string, std::string> optionValues; // set by a test; the rest are the defaults
    bool optionsChanged = false;
    // What the core handed over.
    std::map<std::string, std::string> optionDefaults;
    std::map<std::string, std::vector<std::string>> optionChoices;
    bool supportsNoGame = false;
    retro::PixelFormat pixelFormat = retro::PixelFormat::XRGB1555;
    retro::KeyboardEvent keyboard = nullptr;
    retro::DiskControlExtCallback disk{};
    bool diskExt = false;
    std::vector<retro::MemoryDescriptor> memoryDescriptors;
    std::vector<retro::InputDescriptor> inputDescriptors;
    std::vector<std::vector<std::string>> controllerTypes; // per port
    std::vector<std::string> messages;                     // on the screen and in the log
    // The frames and sound of the last runs.
    std::vector<uint32_t> frame; // the last frame, row-major
    unsigned width = 0;
    unsigned height = 0;
    int framesShown = 0;
    std::vector<int16_t> sound; // stereo pairs, as the batch callback gave them
    // The input of the next frames.
    uint16_t pads[2]{};          // bit n: button id n
    std::set<unsigned> keysDown; // key codes the keyboard polls as down
    int polls = 0;
};

extern FrontEndRecord frontEnd;

// Connects the callbacks and calls retro_init with a fresh record (systemDirectory and options
// kept); stopCore unloads and deinits.
void startCore(const std::string& systemDirectory = "",
               const std::map<std::string, std::string>& options = {});
void stopCore();

// retro_load_game with the bytes in memory and the path given too, as RetroArch gives them; an
// empty path and no bytes load no content.
bool loadContent(const std::string& path, const std::vector<uint8_t>& bytes);
bool loadNoContent();

void runFrames(int count);

// The state as retro_serialize writes it; empty when it fails.
std::vector<uint8_t> saveCoreState();
bool restoreCoreState(const std::vector<uint8_t>& state);

// A key event through the keyboard callback.
void keyEvent(bool down, unsigned keycode, uint32_t character = 0);
