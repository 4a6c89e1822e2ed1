/*
 * Plays the front end's side of the libretro interface in the test process. The core is loaded as
 * a shared library, and its callbacks write what it sends into the global frontEnd and answer its
 * questions from there. Tests change that record between frames, for instance the pads or the
 * option values, and read the results from it afterwards. startCore comes first, then loadContent
 * or loadNoContent, then runFrames, and stopCore ends the session.
 */
#include "test_front_end.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>

// Global because libretro's callbacks are plain functions with no user pointer through which a
// record could be passed.
FrontEndRecord frontEnd;

namespace {

// The function type is deduced from the field being filled, so the field's declaration alone
// decides the signature the symbol is called with. A missing symbol throws, which means loadCore
// never returns a partly filled table.
template <typename Function> void resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) throw std::runtime_error(std::string("the core has no ") + name);
}

CoreEntryPoints loadCore() {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the core's symbols from resolving those of libraries loaded later. The handle is never
    // closed, since the table's pointers lead into the library.
    void* handle = dlopen(PELMO_CORE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    CoreEntryPoints entry{};
    resolve(handle, "retro_set_environment", entry.setEnvironment);
    resolve(handle, "retro_set_video_refresh", entry.setVideoRefresh);
    resolve(handle, "retro_set_audio_sample", entry.setAudioSample);
    resolve(handle, "retro_set_audio_sample_batch", entry.setAudioSampleBatch);
    resolve(handle, "retro_set_input_poll", entry.setInputPoll);
    resolve(handle, "retro_set_input_state", entry.setInputState);
    resolve(handle, "retro_init", entry.init);
    resolve(handle, "retro_deinit", entry.deinit);
    resolve(handle, "retro_api_version", entry.apiVersion);
    resolve(handle, "retro_get_system_info", entry.getSystemInfo);
    resolve(handle, "retro_get_system_av_info", entry.getSystemAvInfo);
    resolve(handle, "retro_set_controller_port_device", entry.setControllerPortDevice);
    resolve(handle, "retro_reset", entry.reset);
    resolve(handle, "retro_run", entry.run);
    resolve(handle, "retro_serialize_size", entry.serializeSize);
    resolve(handle, "retro_serialize", entry.serialize);
    resolve(handle, "retro_unserialize", entry.unserialize);
    resolve(handle, "retro_load_game", entry.loadGame);
    resolve(handle, "retro_unload_game", entry.unloadGame);
    resolve(handle, "retro_get_region", entry.getRegion);
    resolve(handle, "retro_get_memory_data", entry.getMemoryData);
    resolve(handle, "retro_get_memory_size", entry.getMemorySize);
    return entry;
}

// Text beyond 1023 characters is cut off. The "log: " prefix tells these lines from the "screen: "
// ones that share the list.
void logMessage(retro::LogLevel, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    frontEnd.messages.push_back("log: " + line);
}

// The definitions end at a null key and each one's values at a null value. Choices are appended to
// those already recorded for the key.
template <typename Definition> void takeDefinitions(const Definition* definition) {
    for (; definition->key != nullptr; ++definition) {
        frontEnd.optionDefaults[definition->key] = definition->defaultValue;
        std::vector<std::string>& choices = frontEnd.optionChoices[definition->key];
        for (const retro::CoreOptionValue* value = definition->values; value->value != nullptr; ++value)
            choices.emplace_back(value->value);
    }
}

// "Description; first|second": the first is the default.
void takeVariables(const retro::Variable* variable) {
    for (; variable->key != nullptr; ++variable) {
        std::string text = variable->value;
        // For example, "Pad 1; joystick|keys" has its "; " at 5, so the text from 7 on is kept.
        // The loop takes "joystick" up to the bar at 8 and restarts at 9. No further bar is found,
        // and the huge length then passed to substr is clamped to the end, giving "keys".
        text = text.substr(text.find("; ") + 2);
        std::vector<std::string>& choices = frontEnd.optionChoices[variable->key];
        for (std::size_t start = 0;;) {
            const std::size_t bar = text.find('|', start);
            choices.push_back(text.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        frontEnd.optionDefaults[variable->key] = choices.front();
    }
}

// Returning false tells the core that a command is not supported or has no answer, so the core has
// to manage without it.
bool environment(unsigned command, void* data) {
    switch (command) {
    case retro::ENV_SET_SUPPORT_NO_GAME: frontEnd.supportsNoGame = *static_cast<bool*>(data); return true;
    case retro::ENV_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = frontEnd.coreOptionsVersion;
        return true;
    case retro::ENV_SET_CORE_OPTIONS_V2:
        // The announced version decides which forms are accepted: 2 takes both structured ones, 1
        // refuses this one, and 0 leaves only ENV_SET_VARIABLES, which is never refused.
        if (frontEnd.coreOptionsVersion < 2) return false;
        takeDefinitions(static_cast<retro::CoreOptionsV2*>(data)->definitions);
        return true;
    case retro::ENV_SET_CORE_OPTIONS:
        if (frontEnd.coreOptionsVersion < 1) return false;
        takeDefinitions(static_cast<retro::CoreOptionDefinition*>(data));
        return true;
    case retro::ENV_SET_VARIABLES: takeVariables(static_cast<retro::Variable*>(data)); return true;
    case retro::ENV_GET_VARIABLE: {
        auto* variable = static_cast<retro::Variable*>(data);
        // Static because the core gets a pointer into it that must outlive this call. The next
        // option that is found overwrites the text.
        static std::string value;
        // A value the test gave wins over the core's default and is not checked against the listed
        // choices.
        auto given = frontEnd.optionValues.find(variable->key);
        if (given != frontEnd.optionValues.end()) {
            value = given->second;
        } else {
            auto fallback = frontEnd.optionDefaults.find(variable->key);
            if (fallback == frontEnd.optionDefaults.end()) return false;
            value = fallback->second;
        }
        variable->value = value.c_str();
        return true;
    }
    case retro::ENV_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = frontEnd.optionsChanged;
        // Cleared once read, so one change is reported to the core one time; a test sets the flag
        // again for each further change.
        frontEnd.optionsChanged = false;
        return true;
    case retro::ENV_GET_LOG_INTERFACE: static_cast<retro::LogCallback*>(data)->log = logMessage; return true;
    case retro::ENV_GET_MESSAGE_INTERFACE_VERSION: *static_cast<unsigned*>(data) = 1; return true;
    case retro::ENV_SET_MESSAGE_EXT:
        frontEnd.messages.push_back(std::string("screen: ") + static_cast<retro::MessageExt*>(data)->text);
        return true;
    case retro::ENV_SET_MESSAGE:
        frontEnd.messages.push_back(std::string("screen: ") + static_cast<retro::Message*>(data)->text);
        return true;
    case retro::ENV_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) =
            frontEnd.systemDirectory.empty() ? nullptr : frontEnd.systemDirectory.c_str();
        return true;
    case retro::ENV_SET_PIXEL_FORMAT:
        frontEnd.pixelFormat = *static_cast<retro::PixelFormat*>(data);
        return true;
    case retro::ENV_SET_KEYBOARD_CALLBACK:
        frontEnd.keyboard = static_cast<retro::KeyboardCallback*>(data)->callback;
        return true;
    case retro::ENV_GET_DISK_CONTROL_INTERFACE_VERSION: *static_cast<unsigned*>(data) = 1; return true;
    case retro::ENV_SET_DISK_CONTROL_EXT_INTERFACE:
        // The struct is copied, so the tests call the core's functions through the record after
        // this call has returned.
        frontEnd.disk = *static_cast<retro::DiskControlExtCallback*>(data);
        frontEnd.diskExt = true;
        return true;
    case retro::ENV_SET_MEMORY_MAPS: {
        const auto* map = static_cast<retro::MemoryMap*>(data);
        frontEnd.memoryDescriptors.assign(map->descriptors, map->descriptors + map->descriptorCount);
        return true;
    }
    case retro::ENV_SET_INPUT_DESCRIPTORS: {
        // A new set replaces the old one whole, which lets a test see the descriptions change with
        // an option. The copies still point to the core's own description strings.
        frontEnd.inputDescriptors.clear();
        for (const auto* d = static_cast<retro::InputDescriptor*>(data); d->description != nullptr; ++d)
            frontEnd.inputDescriptors.push_back(*d);
        return true;
    }
    case retro::ENV_SET_CONTROLLER_INFO: {
        frontEnd.controllerTypes.clear();
        for (const auto* port = static_cast<retro::ControllerInfo*>(data); port->types != nullptr; ++port) {
            // The position in the outer list is the port number; the names are copied into strings
            // of the record's own.
            std::vector<std::string>& names = frontEnd.controllerTypes.emplace_back();
            for (unsigned i = 0; i < port->typeCount; ++i)
                names.emplace_back(port->types[i].description);
        }
        return true;
    }
    default: return false;
    }
}

void videoRefresh(const void* pixels, unsigned width, unsigned height, std::size_t pitch) {
    ++frontEnd.framesShown;
    // A null picture still counts as shown, but the size and pixels of the last real one stay in
    // the record.
    if (pixels == nullptr) return; // the frame before, again
    frontEnd.width = width;
    frontEnd.height = height;
    frontEnd.frame.resize(std::size_t{width} * height);
    // Copied row by row because pitch is in bytes and may exceed the row's own width. With width
    // 320 and pitch 1536, each row copies 1280 bytes, and row 2 is read from byte 3072 but stored
    // at pixel 640, leaving no gaps.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(frontEnd.frame.data() + std::size_t{y} * width,
                    static_cast<const uint8_t*>(pixels) + y * pitch, width * sizeof(uint32_t));
}

void audioSample(int16_t left, int16_t right) {
    frontEnd.sound.push_back(left);
    frontEnd.sound.push_back(right);
}

std::size_t audioSampleBatch(const int16_t* samples, std::size_t frames) {
    // Samples are interleaved left and right, so 100 frames add 200 values. Returning the full
    // count tells the core that nothing is left to send again.
    frontEnd.sound.insert(frontEnd.sound.end(), samples, samples + 2 * frames);
    return frames;
}

void inputPoll() {
    ++frontEnd.polls;
}

int16_t inputState(unsigned port, unsigned device, unsigned, unsigned id) {
    // The shift is done before the mask: with pads[port] at 0x0008, id 3 gives 1 and id 2 gives 0.
    // Ports and ids out of range fall through to 0.
    if (device == retro::DEVICE_JOYPAD && port < 2 && id < retro::JOYPAD_BUTTON_COUNT)
        return (frontEnd.pads[port] >> id & 1) != 0 ? 1 : 0;
    if (device == retro::DEVICE_KEYBOARD) return frontEnd.keysDown.count(id) != 0 ? 1 : 0;
    return 0;
}

} // namespace

// The library is loaded on the first call and shared by all later ones. If loading throws, the
// static stays uninitialised and the next call tries again.
const CoreEntryPoints& core() {
    static const CoreEntryPoints entry = loadCore();
    return entry;
}

void startCore(const std::string& systemDirectory, const std::map<std::string, std::string>& options) {
    // The options version alone survives the reset, so a test sets it before startCore; anything
    // else put in the record earlier is lost.
    const unsigned optionsVersion = frontEnd.coreOptionsVersion;
    frontEnd = FrontEndRecord{};
    frontEnd.coreOptionsVersion = optionsVersion;
    frontEnd.systemDirectory = systemDirectory;
    frontEnd.optionValues = options;
    // The record is filled before this call because the core may ask for options or the system
    // directory as soon as it has the callback.
    core().setEnvironment(environment);
    core().setVideoRefresh(videoRefresh);
    core().setAudioSample(audioSample);
    core().setAudioSampleBatch(audioSampleBatch);
    core().setInputPoll(inputPoll);
    core().setInputState(inputState);
    core().init();
}

// The library itself stays loaded, so startCore can begin another session with the same entry
// points.
void stopCore() {
    core().unloadGame();
    core().deinit();
}

bool loadContent(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Points at the caller's path and bytes without copying them, so it is good only for the
    // duration of the call.
    const retro::GameInfo game{path.c_str(), bytes.data(), bytes.size(), nullptr};
    return core().loadGame(&game);
}

bool loadNoContent() {
    return core().loadGame(nullptr);
}

void runFrames(int count) {
    for (int i = 0; i < count; ++i)
        core().run();
}

std::vector<uint8_t> saveCoreState() {
    // The size is asked for at each save. A refused save comes back as an empty vector.
    std::vector<uint8_t> state(core().serializeSize());
    if (!core().serialize(state.data(), state.size())) state.clear();
    return state;
}

bool restoreCoreState(const std::vector<uint8_t>& state) {
    return core().unserialize(state.data(), state.size());
}

void keyEvent(bool down, unsigned keycode, uint32_t character) {
    // On a null callback this records a failure and returns from keyEvent alone; the calling test
    // carries on.
    ASSERT_NE(frontEnd.keyboard, nullptr) << "the core set no keyboard callback";
    frontEnd.keyboard(down, keycode, character, 0);
}
