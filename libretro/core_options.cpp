/*
 * Keeps the core's options in one table and turns the front end's answers into CoreSettings.
 * registerCoreOptions offers the table in the newest form the front end takes, from version 2 down
 * to plain variables. readCoreSettings walks the same table, gets each value as text and maps it
 * to a field; chosenHardware then passes the machine's part on as command line options. What is
 * handed to the front end is kept in static storage, since it is a web of pointers. A new option
 * needs a table entry and a branch in readCoreSettings, a new pad key just a line in
 * PAD_KEY_OPTIONS.
 */
#include "libretro/core_options.h"

#include "machine/keyboard.h"
#include "session/hardware_choice.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

struct OptionValue {
    const char* value;
    const char* label; // null: the value itself
};

// Owns nothing: the texts and the array behind values must outlive the table, which literals and
// namespace constants do. defaultValue must be one of values, spelt the same.
struct OptionEntry {
    const char* key;
    const char* description;      // as a flat list shows it
    const char* shortDescription; // as it shows inside its category
    const char* info;
    const char* category;
    std::span<const OptionValue> values;
    const char* defaultValue;
};

// Choosing this leaves the matching field of MachineChoice empty, so the piece is not set apart
// from the profile.
constexpr const char* AS_PROFILE = "profile";

// Except for "plain", which is turned into an empty profile, these values go to
// applyHardwareOption unchanged, so they must be spelt as it takes them. The same holds for the
// memory and speaker values other than "profile".
constexpr OptionValue PROFILE_VALUES[] = {
    {"plain", "Plain machine"},
    {"vz200", "VZ200"},
    {"vz300", "VZ300"},
    {"vz300-shrg", "VZ300 with 16 KB and extended graphics"},
};
constexpr OptionValue MEMORY_VALUES[] = {
    {AS_PROFILE, "As the profile has it"},
    {"vz200", "VZ200 (to 0x8FFF)"},
    {"vz300", "VZ300 (to 0xB7FF)"},
    {"vz200+16k", "VZ200 with 16 KB (to 0xCFFF)"},
    {"vz300+16k", "VZ300 with 16 KB (to 0xF7FF)"},
    {"full", "Full (to 0xFFFF)"},
};
constexpr OptionValue SWITCH_VALUES[] = {
    {AS_PROFILE, "As the profile has it"},
    {"on", "On"},
    {"off", "Off"},
};
constexpr OptionValue SPEAKER_VALUES[] = {
    {AS_PROFILE, "As the profile has it"},
    {"difference", "Difference (bit 0 less bit 5)"},
    {"unequal", "Unequal (bit 5 drives half as hard)"},
};
// Has no "profile" entry, unlike SWITCH_VALUES, because the joystick interface is kept outside the
// machine choice.
constexpr OptionValue ON_OFF_VALUES[] = {
    {"on", "On"},
    {"off", "Off"},
};
constexpr OptionValue PAD_MODE_VALUES[] = {
    {"joystick", "VZ joystick"},
    {"keys", "VZ keys"},
    {"both", "Joystick and keys"},
};

// Searched both ways, from name to code and from code to name; the first match wins, so names and
// codes should not repeat. The names are option values too and must not contain '|', which
// separates the values in the oldest form. Code 0 means no key.
struct KeyName {
    const char* name;
    uint8_t dik;
};

// The VZ keys a pad button may press, by the names the option shows.
constexpr KeyName KEY_NAMES[] = {
    {"none", 0},           {"RETURN", DIK_RETURN}, {"SPACE", DIK_SPACE},
    {"SHIFT", DIK_LSHIFT}, {"CTRL", DIK_LCONTROL}, {"A", DIK_A},
    {"B", DIK_B},          {"C", DIK_C},           {"D", DIK_D},
    {"E", DIK_E},          {"F", DIK_F},           {"G", DIK_G},
    {"H", DIK_H},          {"I", DIK_I},           {"J", DIK_J},
    {"K", DIK_K},          {"L", DIK_L},           {"M", DIK_M},
    {"N", DIK_N},          {"O", DIK_O},           {"P", DIK_P},
    {"Q", DIK_Q},          {"R", DIK_R},           {"S", DIK_S},
    {"T", DIK_T},          {"U", DIK_U},           {"V", DIK_V},
    {"W", DIK_W},          {"X", DIK_X},           {"Y", DIK_Y},
    {"Z", DIK_Z},          {"0", DIK_0},           {"1", DIK_1},
    {"2", DIK_2},          {"3", DIK_3},           {"4", DIK_4},
    {"5", DIK_5},          {"6", DIK_6},           {"7", DIK_7},
    {"8", DIK_8},          {"9", DIK_9},           {",", DIK_COMMA},
    {".", DIK_PERIOD},     {"-", DIK_MINUS},       {";", DIK_SEMICOLON},
    {":", DIK_APOSTROPHE},
};

// Runs at compile time, so that KEY_VALUES is a constant of static storage which the table's spans
// can point into. The null label makes the name itself the text shown.
constexpr std::array<OptionValue, std::size(KEY_NAMES)> keyValues() {
    std::array<OptionValue, std::size(KEY_NAMES)> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = {KEY_NAMES[i].name, nullptr};
    return values;
}
constexpr auto KEY_VALUES = keyValues();

// The key each button presses in the pads' Keys mode by default: Jump Car's controls (Z and X,
// RETURN, S to start) on the D-pad, B and Start, and the keys many other games ask for beside them.
struct PadKeyOption {
    // The libretro button id, which is also the index into padKeys.keys.
    unsigned button;
    const char* key;
    const char* description;
    const char* defaultKey;
};

constexpr PadKeyOption PAD_KEY_OPTIONS[] = {
    {retro::JOYPAD_UP, "pelmo_key_up", "D-pad up", "Q"},
    {retro::JOYPAD_DOWN, "pelmo_key_down", "D-pad down", "A"},
    {retro::JOYPAD_LEFT, "pelmo_key_left", "D-pad left", "Z"},
    {retro::JOYPAD_RIGHT, "pelmo_key_right", "D-pad right", "X"},
    {retro::JOYPAD_B, "pelmo_key_b", "B button", "RETURN"},
    {retro::JOYPAD_A, "pelmo_key_a", "A button", "SPACE"},
    {retro::JOYPAD_Y, "pelmo_key_y", "Y button", "M"},
    {retro::JOYPAD_X, "pelmo_key_x", "X button", "N"},
    {retro::JOYPAD_L, "pelmo_key_l", "L button", "Y"},
    {retro::JOYPAD_R, "pelmo_key_r", "R button", "1"},
    {retro::JOYPAD_SELECT, "pelmo_key_select", "Select button", "SPACE"},
    {retro::JOYPAD_START, "pelmo_key_start", "Start button", "S"},
};

constexpr const char* CATEGORY_MACHINE = "machine";
constexpr const char* CATEGORY_INPUT = "input";
constexpr const char* CATEGORY_KEYS = "pad_keys";

std::vector<OptionEntry> optionTable() {
    std::vector<OptionEntry> table = {
        {"pelmo_profile", "Machine profile", "Profile",
         "A real machine's hardware at once; the options below may change each piece. Takes effect at the "
         "next "
         "reset.",
         CATEGORY_MACHINE, PROFILE_VALUES, "plain"},
        {"pelmo_memory", "Memory size", "Memory size", "The RAM fitted. Takes effect at the next reset.",
         CATEGORY_MACHINE, MEMORY_VALUES, AS_PROFILE},
        {"pelmo_extended_graphics", "Extended graphics", "Extended graphics",
         "The graphics modification on port 0x20: four video banks and all eight modes of the video chip. "
         "Takes "
         "effect at the next reset.",
         CATEGORY_MACHINE, SWITCH_VALUES, AS_PROFILE},
        {"pelmo_field_sync", "Field sync", "Field sync",
         "Bit 7 of keyboard reads follows the video chip's field sync. Takes effect at the next reset.",
         CATEGORY_MACHINE, SWITCH_VALUES, AS_PROFILE},
        {"pelmo_speaker_rule", "Speaker rule", "Speaker rule",
         "How the two speaker bits sound: their difference, or with the bit 5 side driving half as hard, so "
         "that "
         "programs that swing both bits sound too. Takes effect at the next reset.",
         CATEGORY_MACHINE, SPEAKER_VALUES, AS_PROFILE},
        {"pelmo_joysticks", "Joysticks", "Joysticks",
         "The joystick interface, driven by the pads in joystick mode.", CATEGORY_INPUT, ON_OFF_VALUES, "on"},
        {"pelmo_pad1", "Pad 1", "Pad 1",
         "What pad 1 drives: VZ joystick 1, the VZ keys of the mapping below (for games that read only the "
         "keyboard), or both.",
         CATEGORY_INPUT, PAD_MODE_VALUES, "joystick"},
        {"pelmo_pad2", "Pad 2", "Pad 2",
         "What pad 2 drives: VZ joystick 2, the VZ keys of the mapping, or both.", CATEGORY_INPUT,
         PAD_MODE_VALUES, "joystick"},
    };
    // Appended from PAD_KEY_OPTIONS, so the buttons' options are not spelt out twice. Each
    // button's description also serves as its short one, as it reads well inside the category.
    for (const PadKeyOption& option : PAD_KEY_OPTIONS)
        table.push_back({option.key, option.description, option.description,
                         "The VZ key this button presses when a pad drives VZ keys.", CATEGORY_KEYS,
                         KEY_VALUES, option.defaultKey});
    return table;
}

const std::vector<OptionEntry>& options() {
    // Built once, on first use. The registering functions rely on the order staying the same, as
    // they match entries and their own arrays by index.
    static const std::vector<OptionEntry> table = optionTable();
    return table;
}

// The row of nulls ends the list for the front end, which is given no count.
retro::CoreOptionV2Category CATEGORIES[] = {
    {CATEGORY_MACHINE, "Machine", "The hardware of the emulated VZ."},
    {CATEGORY_INPUT, "Input", "The joysticks and what the pads drive."},
    {CATEGORY_KEYS, "Pad keys", "The VZ key each pad button presses when a pad drives VZ keys."},
    {nullptr, nullptr, nullptr},
};

// A template because the two versions' definitions are different types with a like values array.
// Slots that are not filled stay null from the assign before, and the first null ends the list, so
// an entry must have fewer values than the array has slots; the longest has 46, the key names.
template <typename Definition> void copyValues(const OptionEntry& entry, Definition& definition) {
    for (std::size_t i = 0; i < entry.values.size(); ++i)
        definition.values[i] = {entry.values[i].value, entry.values[i].label};
}

bool registerVersion2(retro::EnvironmentFunction environment) {
    static std::vector<retro::CoreOptionV2Definition> definitions;
    // One more than there are options: the last definition stays blank, and its null key ends the
    // list. assign also wipes what an earlier call left.
    definitions.assign(options().size() + 1, retro::CoreOptionV2Definition{});
    for (std::size_t i = 0; i < options().size(); ++i) {
        const OptionEntry& entry = options()[i];
        retro::CoreOptionV2Definition& definition = definitions[i];
        definition.key = entry.key;
        definition.description = entry.description;
        definition.descriptionCategorized = entry.shortDescription;
        definition.info = entry.info;
        definition.categoryKey = entry.category;
        copyValues(entry, definition);
        definition.defaultValue = entry.defaultValue;
    }
    static retro::CoreOptionsV2 optionsV2{CATEGORIES, nullptr};
    // Set on each call, as the static initialiser above runs only the first time.
    optionsV2.definitions = definitions.data();
    // The call answers whether the front end shows categories; the options are taken either way.
    environment(retro::ENV_SET_CORE_OPTIONS_V2, &optionsV2);
    return true;
}

bool registerVersion1(retro::EnvironmentFunction environment) {
    static std::vector<retro::CoreOptionDefinition> definitions;
    definitions.assign(options().size() + 1, retro::CoreOptionDefinition{});
    for (std::size_t i = 0; i < options().size(); ++i) {
        const OptionEntry& entry = options()[i];
        retro::CoreOptionDefinition& definition = definitions[i];
        definition.key = entry.key;
        definition.description = entry.description;
        definition.info = entry.info;
        copyValues(entry, definition);
        definition.defaultValue = entry.defaultValue;
    }
    // Here the answer does count: false sends registerCoreOptions on to the plain variables.
    return environment(retro::ENV_SET_CORE_OPTIONS, definitions.data());
}

// The oldest form: "Description; default|other|...", the default first.
void registerVariables(retro::EnvironmentFunction environment) {
    static std::vector<std::string> texts;
    static std::vector<retro::Variable> variables;
    // Both are static and would otherwise list the options twice after a second call.
    texts.clear();
    variables.clear();
    for (const OptionEntry& entry : options()) {
        // For the D-pad up option this gives "D-pad up; Q|none|RETURN|SPACE|..." and so on: Q
        // moves to the front and is skipped where it stands in the list.
        std::string text = std::string(entry.description) + "; " + entry.defaultValue;
        for (const OptionValue& value : entry.values) {
            if (std::strcmp(value.value, entry.defaultValue) != 0) text += std::string("|") + value.value;
        }
        texts.push_back(std::move(text));
    }
    // A second loop on purpose: c_str is taken only when texts has stopped growing. A push_back
    // may move the strings, and a short string's characters move with it, leaving earlier pointers
    // dangling.
    for (std::size_t i = 0; i < options().size(); ++i)
        variables.push_back({options()[i].key, texts[i].c_str()});
    variables.push_back({nullptr, nullptr});
    environment(retro::ENV_SET_VARIABLES, variables.data());
}

// The option's value as the front end has it, or its default.
std::string_view optionValue(retro::EnvironmentFunction environment, const OptionEntry& entry) {
    retro::Variable variable{entry.key, nullptr};
    if (environment != nullptr && environment(retro::ENV_GET_VARIABLE, &variable) &&
        variable.value != nullptr) {
        // Returns the table's own text rather than the front end's, so the view stays valid
        // whatever the front end does with its string. A value not in the table, such as one from
        // an edited settings file, falls through to the default.
        for (const OptionValue& value : entry.values) {
            if (variable.value == std::string_view(value.value)) return value.value;
        }
    }
    return entry.defaultValue;
}

// Three outcomes: empty for "profile", true for "on", false for "off".
std::optional<bool> switchValue(std::string_view value) {
    if (value == AS_PROFILE) return std::nullopt;
    return value == "on";
}

PadMode padModeValue(std::string_view value) {
    if (value == "keys") return PadMode::Keys;
    if (value == "both") return PadMode::Both;
    return PadMode::Joystick;
}

// 0 comes back for "none" and for an unknown name alike, and both mean that the button presses
// nothing.
uint8_t keyValue(std::string_view value) {
    for (const KeyName& key : KEY_NAMES) {
        if (value == key.name) return key.dik;
    }
    return 0;
}

} // namespace

void registerCoreOptions(retro::EnvironmentFunction environment) {
    unsigned version = 0;
    // A front end that does not know the query counts as version 0, whatever it left in the
    // variable. Version 1 skips the first form below; version 0 goes straight to the variables.
    if (!environment(retro::ENV_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
    if (version >= 2 && registerVersion2(environment)) return;
    if (version >= 1 && registerVersion1(environment)) return;
    registerVariables(environment);
}

CoreSettings readCoreSettings(retro::EnvironmentFunction environment) {
    // Starts from fresh settings, so a field that is skipped for "profile" stays at its initial
    // value and does not keep an earlier choice.
    CoreSettings settings;
    for (const OptionEntry& entry : options()) {
        const std::string_view key = entry.key;
        const std::string_view value = optionValue(environment, entry);
        if (key == "pelmo_profile") {
            // "plain" becomes the empty profile, for which chosenHardware passes no --machine
            // option at all.
            settings.machine.profile = value == "plain" ? "" : std::string(value);
        } else if (key == "pelmo_memory") {
            if (value != AS_PROFILE) settings.machine.memory = std::string(value);
        } else if (key == "pelmo_extended_graphics") {
            settings.machine.extendedGraphics = switchValue(value);
        } else if (key == "pelmo_field_sync") {
            settings.machine.fieldSync = switchValue(value);
        } else if (key == "pelmo_speaker_rule") {
            if (value != AS_PROFILE) settings.machine.speakerRule = std::string(value);
        } else if (key == "pelmo_joysticks") {
            settings.joysticks = value == "on";
        } else if (key == "pelmo_pad1") {
            settings.padModes[0] = padModeValue(value);
        } else if (key == "pelmo_pad2") {
            settings.padModes[1] = padModeValue(value);
        }
    }
    // The first loop passes the pad keys by, as no branch there names them. Here each is found by
    // its key text, not by its pointer: with the defaults, "pelmo_key_a" gives SPACE, so
    // keys[JOYPAD_A] becomes DIK_SPACE.
    for (const PadKeyOption& option : PAD_KEY_OPTIONS) {
        for (const OptionEntry& entry : options()) {
            if (entry.key == std::string_view(option.key))
                settings.padKeys.keys[option.button] = keyValue(optionValue(environment, entry));
        }
    }
    return settings;
}

CoreSettings defaultCoreSettings() {
    // A null environment makes optionValue return each entry's default, so the defaults stay in
    // the table alone.
    return readCoreSettings(nullptr);
}

HardwareChoice chosenHardware(const MachineChoice& choice) {
    // The values are the option table's own, which are the command line's: none is refused.
    HardwareChoice hardware;
    std::string ignored;
    if (!choice.profile.empty()) applyHardwareOption("--machine", choice.profile, hardware, ignored);
    if (choice.memory) applyHardwareOption("--memory", *choice.memory, hardware, ignored);
    if (choice.speakerRule) applyHardwareOption("--speaker-rule", *choice.speakerRule, hardware, ignored);
    // These two are assigned even when empty, unlike the options above. finishHardwareChoice comes
    // last, so that it sees all the choices.
    hardware.extendedGraphics = choice.extendedGraphics;
    hardware.fieldSync = choice.fieldSync;
    finishHardwareChoice(hardware);
    return hardware;
}

const char* padKeyName(uint8_t dik) {
    for (const KeyName& key : KEY_NAMES) {
        // Code 0 gives null and not "none", so a caller can tell a button without a key. The name
        // returned is a literal and needs no freeing.
        if (key.dik == dik && dik != 0) return key.name;
    }
    return nullptr;
}
