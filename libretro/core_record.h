// The core's one record: the session it drives and what the libretro side keeps around it (the
// options in force, the keys each input source holds, the cassettes of the disk interface, the
// fixed size of a state). The front end's calls carry no context, so there is one, made by
// retro_init.
#pragma once

#include "libretro/core_options.h"
#include "libretro/recording_levels.h"
#include "session/session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One cassette of the disk interface: a recording of the content or of its .m3u list.
struct TapeImage {
    std::string path;  // as the front end or the list named it
    std::string label; // its file name, which a saved state names the tape by
    RecordingLevels recording;
};

struct CoreTapes {
    std::vector<TapeImage> images;
    unsigned index = 0;
    bool ejected = true;
    // The image the front end asked for before the content was loaded (set_initial_image).
    unsigned initialIndex = 0;
    std::string initialPath;
};

// What the content asked for, kept so that a reset starts it again.
struct CoreContent {
    std::string name;             // its file name
    std::vector<uint8_t> program; // a program file to load once the machine has booted
    std::vector<uint8_t> state;   // a state to restore
};

// Who holds a key down: the keyboard callback's events, the keyboard as polled, the pads.
enum KeySource : uint8_t { KEY_FROM_EVENTS = 1, KEY_FROM_POLL = 2, KEY_FROM_PADS = 4 };

struct CoreRecord {
    Session session;
    CoreSettings settings;
    std::string systemDirectory;
    SessionImages images;
    CoreContent content;
    CoreTapes tapes;
    uint8_t keyHolders[256]{}; // KeySource bits of each host key
    unsigned padDevices[PAD_COUNT] = {retro::DEVICE_JOYPAD, retro::DEVICE_JOYPAD}; // DEVICE_NONE: unplugged
    std::vector<int16_t> stereo;
    bool romCallTold = false; // the VZ ROM call notice is shown once a run, as the desktop tells it
    std::size_t stateSize = 0;
    int64_t statesSaved = 0;
    int64_t statesRestored = 0;
};

extern std::unique_ptr<CoreRecord> coreRecord;

// Holds a host key down for a source, or lets it go; the session hears of the key when the first
// source holds it and when the last lets go.
void holdKey(CoreRecord& core, uint8_t dik, KeySource source, bool down);

// The VZ ROM and character set from the system directory when they are there, Pelmo's open ones
// otherwise; a message says which.
void takeSystemImages(CoreRecord& core);

// A fresh session of the images and the machine options, and what the content asked for started
// in it: the program's boot schedule or the state, the deck's tape waiting for its cue. False with
// the reason when the state does not restore.
bool startCoreSession(CoreRecord& core, std::string& error);

// The messages of the session's notices since the last call.
void showSessionNotices(CoreRecord& core);
