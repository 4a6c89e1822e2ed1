/*
 * Turns command line options into the machine's hardware and its joystick sources.
 * applyHardwareOption records each option as it comes, and finishHardwareChoice then merges what
 * was recorded over the profile's values and the defaults, so the order of different options does
 * not matter. chosenSpeakerRule reads the merged result and is meaningful only after that.
 * keypadHeld stands apart and turns the host's key state into joystick inputs.
 */
#include "session/hardware_choice.h"

#include "machine/joysticks.h"
#include "machine/memory_size.h"
#include "session/machine_profiles.h"

#include <charconv>

namespace {

constexpr uint8_t DIK_NUMPAD8 = 0x48, DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D;
constexpr uint8_t DIK_NUMPAD2 = 0x50, DIK_NUMPAD0 = 0x52;

struct KeyInput {
    uint8_t key;
    uint8_t input;
};
// Each row ties one keypad key, by its DIK scan code, to one joystick input.
constexpr KeyInput KEYPAD[] = {
    {DIK_NUMPAD8, JOY_UP},    {DIK_NUMPAD2, JOY_DOWN}, {DIK_NUMPAD4, JOY_LEFT},
    {DIK_NUMPAD6, JOY_RIGHT}, {DIK_NUMPAD0, JOY_FIRE}, {DIK_NUMPAD5, JOY_ARM},
};

// Leaves source untouched when it returns false.
bool parseJoystickSource(std::string_view text, JoystickSource& source) {
    if (text == "keys") {
        source = {JoystickSourceKind::Keys, 1};
        return true;
    }
    if (text == "pad") {
        source = {JoystickSourceKind::Pad, 1};
        return true;
    }
    if (!text.starts_with("pad:")) return false;
    const std::string_view digits = text.substr(4);
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be a number from 1 to 16: "pad:3" gives pad 3, while "pad:", "pad:2x"
    // and "pad:17" fail.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '+' ||
        number < 1 || number > 16)
        return false;
    source = {JoystickSourceKind::Pad, number};
    return true;
}

} // namespace

// Fills message only when it returns false. A name that matches no branch changes nothing and
// returns true.
bool applyHardwareOption(std::string_view name, std::string_view value, HardwareChoice& choice,
                         std::string& message) {
    const std::string shown = "'" + std::string(value) + "'";
    if (name == "--extended-graphics") {
        choice.extendedGraphics = true;
    } else if (name == "--field-sync") {
        choice.fieldSync = true;
    } else if (name == "--memory") {
        // A repeated option replaces the earlier value, and an unknown name leaves the choice
        // empty.
        choice.memory = memorySizeNamed(value);
        if (!choice.memory) {
            message = "--memory: " + shown + " is not vz200, vz200+16k, vz300, vz300+16k or full";
            return false;
        }
    } else if (name == "--speaker-rule") {
        if (value == "difference") {
            choice.speakerRule = SpeakerRule::Difference;
        } else if (value == "unequal") {
            choice.speakerRule = SpeakerRule::Unequal;
        } else {
            message = "--speaker-rule: " + shown + " is not difference or unequal";
            return false;
        }
    } else if (name == "--joystick1" || name == "--joystick2") {
        JoystickSource source;
        if (!parseJoystickSource(value, source)) {
            message = std::string(name) + ": " + shown + " is not keys, pad or pad:N with N from 1 to 16";
            return false;
        }
        // The comparison serves as the index: false is 0 for the first stick, true is 1 for the
        // second.
        choice.joystickGiven[name == "--joystick2"] = source;
    } else if (name == "--joy-script") {
        if (value.empty()) {
            message = "--joy-script: the file name is empty";
            return false;
        }
        choice.joyScriptPath = value;
    } else if (name == "--machine") {
        if (findMachineProfile(value) == nullptr) {
            message = "--machine: " + shown + " is not vz200, vz300 or vz300-shrg";
            return false;
        }
        choice.profile = value;
    }
    return true;
}

void finishHardwareChoice(HardwareChoice& choice) {
    HardwareOptions& machine = choice.machine;
    // Starting from the defaults makes a second call give the same result, with nothing left from
    // an earlier profile.
    machine = HardwareOptions{};
    choice.joysticks[0] = choice.joysticks[1] = JoystickSource{};
    if (const MachineProfile* profile = findMachineProfile(choice.profile)) {
        machine = profileHardware(*profile);
        // A profile brings the keys as its first joystick; without one, both sticks keep the
        // default source.
        choice.joysticks[0] = {JoystickSourceKind::Keys, 1};
    }
    // A given option beats the profile, which beats the default. With profile vz300 and --memory
    // vz200+16k, the memory is the option's and the other fields stay the profile's.
    machine.extendedGraphics = choice.extendedGraphics.value_or(machine.extendedGraphics);
    machine.fieldSync = choice.fieldSync.value_or(machine.fieldSync);
    machine.memory = choice.memory.value_or(machine.memory);
    machine.speakerRule = choice.speakerRule.value_or(machine.speakerRule);
    for (int stick = 0; stick < 2; ++stick)
        choice.joysticks[stick] = choice.joystickGiven[stick].value_or(choice.joysticks[stick]);
}

// Empty when neither an option nor a profile was given, so the caller can tell a choice from a
// mere default.
std::optional<SpeakerRule> chosenSpeakerRule(const HardwareChoice& choice) {
    if (!choice.speakerRule && choice.profile.empty()) return std::nullopt;
    return choice.machine.speakerRule;
}

// keys is indexed by scan code and must reach at least 0x52, the highest in the table. Inputs add
// up: keypad 8 and 0 held together give JOY_UP | JOY_FIRE, and opposite directions are both
// reported.
uint8_t keypadHeld(const uint8_t* keys) {
    uint8_t held = 0;
    for (const KeyInput& key : KEYPAD)
        if (keys[key.key] & 0x80) held |= key.input;
    return held;
}
