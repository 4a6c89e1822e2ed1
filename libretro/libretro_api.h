// The libretro API as this core uses it, declared here from the API's public documentation: the
// records a front end and a core exchange, the numbers of the environment calls and input ids, and
// the entry points every core exports. The layouts and numbers are the API's (version 1); the
// C++ names are ours. Only what the core uses is declared.
#pragma once

#include <cstddef>
#include <cstdint>

namespace retro {

constexpr unsigned API_VERSION = 1;

// Environment calls: the front end's services, asked for through one callback with a number and a
// pointer. An experimental call has bit 16 set.
constexpr unsigned ENV_EXPERIMENTAL = 0x10000;
constexpr unsigned ENV_SET_MESSAGE = 6;
constexpr unsigned ENV_GET_SYSTEM_DIRECTORY = 9;
constexpr unsigned ENV_SET_PIXEL_FORMAT = 10;
constexpr unsigned ENV_SET_INPUT_DESCRIPTORS = 11;
constexpr unsigned ENV_SET_KEYBOARD_CALLBACK = 12;
constexpr unsigned ENV_SET_DISK_CONTROL_INTERFACE = 13;
constexpr unsigned ENV_GET_VARIABLE = 15;
constexpr unsigned ENV_SET_VARIABLES = 16;
constexpr unsigned ENV_GET_VARIABLE_UPDATE = 17;
constexpr unsigned ENV_SET_SUPPORT_NO_GAME = 18;
constexpr unsigned ENV_GET_LOG_INTERFACE = 27;
constexpr unsigned ENV_SET_CONTROLLER_INFO = 35;
constexpr unsigned ENV_SET_MEMORY_MAPS = 36 | ENV_EXPERIMENTAL;
constexpr unsigned ENV_SET_SUPPORT_ACHIEVEMENTS = 42 | ENV_EXPERIMENTAL;
constexpr unsigned ENV_GET_CORE_OPTIONS_VERSION = 52;
constexpr unsigned ENV_SET_CORE_OPTIONS = 53;
constexpr unsigned ENV_GET_DISK_CONTROL_INTERFACE_VERSION = 57;
constexpr unsigned ENV_SET_DISK_CONTROL_EXT_INTERFACE = 58;
constexpr unsigned ENV_GET_MESSAGE_INTERFACE_VERSION = 59;
constexpr unsigned ENV_SET_MESSAGE_EXT = 60;
constexpr unsigned ENV_SET_CORE_OPTIONS_V2 = 67;

enum class PixelFormat : int { XRGB1555 = 0, XRGB8888 = 1, RGB565 = 2 };

// Input devices and the ids of their buttons.
constexpr unsigned DEVICE_NONE = 0;
constexpr unsigned DEVICE_JOYPAD = 1;
constexpr unsigned DEVICE_KEYBOARD = 3;
constexpr unsigned DEVICE_TYPE_SHIFT = 8;
// A device of the core's own kind, presented as one of the base devices.
constexpr unsigned deviceSubclass(unsigned base, unsigned id) {
    return (id + 1) << DEVICE_TYPE_SHIFT | base;
}

enum JoypadButton : unsigned {
    JOYPAD_B = 0,
    JOYPAD_Y = 1,
    JOYPAD_SELECT = 2,
    JOYPAD_START = 3,
    JOYPAD_UP = 4,
    JOYPAD_DOWN = 5,
    JOYPAD_LEFT = 6,
    JOYPAD_RIGHT = 7,
    JOYPAD_A = 8,
    JOYPAD_X = 9,
    JOYPAD_L = 10,
    JOYPAD_R = 11,
    JOYPAD_L2 = 12,
    JOYPAD_R2 = 13,
    JOYPAD_L3 = 14,
    JOYPAD_R3 = 15,
};
constexpr unsigned JOYPAD_BUTTON_COUNT = 16;

// Key codes of the keyboard callback and of keyboard input: the character codes for the printable
// keys of the US layout, then the rest from 256 on.
enum KeyCode : unsigned {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_QUOTE = 39,
    KEY_COMMA = 44,
    KEY_MINUS = 45,
    KEY_PERIOD = 46,
    KEY_SLASH = 47,
    KEY_0 = 48, // to KEY_0 + 9
    KEY_SEMICOLON = 59,
    KEY_EQUALS = 61,
    KEY_LEFTBRACKET = 91,
    KEY_BACKSLASH = 92,
    KEY_RIGHTBRACKET = 93,
    KEY_BACKQUOTE = 96,
    KEY_A = 97, // to KEY_A + 25
    KEY_DELETE = 127,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_INSERT = 277,
    KEY_HOME = 278,
    KEY_END = 279,
    KEY_RSHIFT = 303,
    KEY_LSHIFT = 304,
    KEY_RCTRL = 305,
    KEY_LCTRL = 306,
    KEY_LAST = 324, // one past the highest code
};

enum class LogLevel : int { DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3 };

enum class Region : unsigned { NTSC = 0, PAL = 1 };

// The memories a front end may read through retro_get_memory_data.
constexpr unsigned MEMORY_SYSTEM_RAM = 2;
constexpr unsigned MEMORY_VIDEO_RAM = 3;

// Flags of a memory descriptor.
constexpr uint64_t MEMDESC_CONST = 1 << 0;
constexpr uint64_t MEMDESC_SYSTEM_RAM = 1 << 2;
constexpr uint64_t MEMDESC_VIDEO_RAM = 1 << 4;

// The records.
struct SystemInfo {
    const char* libraryName;
    const char* libraryVersion;
    const char* validExtensions; // "vz|vzs|...", no dots
    bool needFullpath;           // false: the content is handed over in memory
    bool blockExtract;
};

struct GameGeometry {
    unsigned baseWidth;
    unsigned baseHeight;
    unsigned maxWidth;
    unsigned maxHeight;
    float aspectRatio; // 0 or less: width over height
};

struct SystemTiming {
    double fps;
    double sampleRate;
};

struct SystemAvInfo {
    GameGeometry geometry;
    SystemTiming timing;
};

struct GameInfo {
    const char* path; // may be null
    const void* data; // the content, when need_fullpath is false
    std::size_t size;
    const char* meta;
};

struct Message {
    const char* text;
    unsigned frames; // how long to show it
};

enum class MessageTarget : int { ALL = 0, OSD = 1, LOG = 2 };
enum class MessageType : int { NOTIFICATION = 0, NOTIFICATION_ALT = 1, STATUS = 2, PROGRESS = 3 };

struct MessageExt {
    const char* text;
    unsigned durationMilliseconds;
    unsigned priority;
    LogLevel level;
    MessageTarget target;
    MessageType type;
    int8_t progress; // -1 for none
};

using LogPrintf = void (*)(LogLevel level, const char* format, ...);
struct LogCallback {
    LogPrintf log;
};

struct Variable {
    const char* key;
    const char* value; // in: "Description; first|second|..." for ENV_SET_VARIABLES; out: the value
};

struct InputDescriptor {
    unsigned port;
    unsigned device;
    unsigned index;
    unsigned id;
    const char* description; // null ends a list
};

struct ControllerDescription {
    const char* description;
    unsigned id;
};

struct ControllerInfo {
    const ControllerDescription* types;
    unsigned typeCount; // a list ends with a record of no types
};

using KeyboardEvent = void (*)(bool down, unsigned keycode, uint32_t character, uint16_t modifiers);
struct KeyboardCallback {
    KeyboardEvent callback;
};

// The disk control interface, which this core uses for cassettes: a list of images, one of them
// in the drive unless the tray is open.
struct DiskControlCallback {
    bool (*setEjectState)(bool ejected);
    bool (*getEjectState)();
    unsigned (*getImageIndex)();
    bool (*setImageIndex)(unsigned index);
    unsigned (*getImageCount)();
    bool (*replaceImageIndex)(unsigned index, const GameInfo* info); // null info removes the image
    bool (*addImageIndex)();
};

// The same with the initial image and the images' paths and labels, since version 1 of it.
struct DiskControlExtCallback {
    bool (*setEjectState)(bool ejected);
    bool (*getEjectState)();
    unsigned (*getImageIndex)();
    bool (*setImageIndex)(unsigned index);
    unsigned (*getImageCount)();
    bool (*replaceImageIndex)(unsigned index, const GameInfo* info);
    bool (*addImageIndex)();
    bool (*setInitialImage)(unsigned index, const char* path);
    bool (*getImagePath)(unsigned index, char* path, std::size_t length);
    bool (*getImageLabel)(unsigned index, char* label, std::size_t length);
};

struct MemoryDescriptor {
    uint64_t flags;
    void* pointer;
    std::size_t offset;
    std::size_t start; // the address in the emulated address space
    std::size_t select;
    std::size_t disconnect;
    std::size_t length;
    const char* addressSpace;
};

struct MemoryMap {
    const MemoryDescriptor* descriptors;
    unsigned descriptorCount;
};

// Core options. Version 1 lists definitions, version 2 adds categories.
constexpr int CORE_OPTION_VALUES_MAX = 128;

struct CoreOptionValue {
    const char* value;
    const char* label; // null: the value itself
};

struct CoreOptionDefinition {
    const char* key;
    const char* description;
    const char* info;
    CoreOptionValue values[CORE_OPTION_VALUES_MAX]; // a record of null ends the list
    const char* defaultValue;
};

struct CoreOptionV2Category {
    const char* key;
    const char* description;
    const char* info;
};

struct CoreOptionV2Definition {
    const char* key;
    const char* description;
    const char* descriptionCategorized;
    const char* info;
    const char* infoCategorized;
    const char* categoryKey;
    CoreOptionValue values[CORE_OPTION_VALUES_MAX];
    const char* defaultValue;
};

struct CoreOptionsV2 {
    CoreOptionV2Category* categories;    // a record of null ends the list
    CoreOptionV2Definition* definitions; // the same
};

// The front end's callbacks.
using EnvironmentFunction = bool (*)(unsigned command, void* data);
using VideoRefreshFunction = void (*)(const void* pixels, unsigned width, unsigned height, std::size_t pitch);
using AudioSampleFunction = void (*)(int16_t left, int16_t right);
using AudioSampleBatchFunction = std::size_t (*)(const int16_t* samples, std::size_t frames);
using InputPollFunction = void (*)();
using InputStateFunction = int16_t (*)(unsigned port, unsigned device, unsigned index, unsigned id);

} // namespace retro

// The entry points a core exports, by these names.
extern "C" {
void retro_set_environment(retro::EnvironmentFunction);
void retro_set_video_refresh(retro::VideoRefreshFunction);
void retro_set_audio_sample(retro::AudioSampleFunction);
void retro_set_audio_sample_batch(retro::AudioSampleBatchFunction);
void retro_set_input_poll(retro::InputPollFunction);
void retro_set_input_state(retro::InputStateFunction);
void retro_init();
void retro_deinit();
unsigned retro_api_version();
void retro_get_system_info(retro::SystemInfo* info);
void retro_get_system_av_info(retro::SystemAvInfo* info);
void retro_set_controller_port_device(unsigned port, unsigned device);
void retro_reset();
void retro_run();
std::size_t retro_serialize_size();
bool retro_serialize(void* data, std::size_t size);
bool retro_unserialize(const void* data, std::size_t size);
void retro_cheat_reset();
void retro_cheat_set(unsigned index, bool enabled, const char* code);
bool retro_load_game(const retro::GameInfo* game);
bool retro_load_game_special(unsigned type, const retro::GameInfo* info, std::size_t count);
void retro_unload_game();
unsigned retro_get_region();
void* retro_get_memory_data(unsigned id);
std::size_t retro_get_memory_size(unsigned id);
}
