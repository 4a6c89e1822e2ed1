/*
 * Tells the front end which controllers the ports take and what each pad button does. The button
 * texts are put together from the joystick use and the key name, as the pad's mode allows, and
 * kept in static lists that the descriptors point into. A new call rebuilds both lists, which ends
 * the life of the earlier pointers.
 */
#include "libretro/input_descriptors.h"

#include <string>
#include <vector>

namespace {

struct ButtonUse {
    unsigned button;
    const char* joystick; // what it does on the VZ joystick; null: nothing
};

constexpr ButtonUse BUTTON_USES[] = {
    {retro::JOYPAD_UP, "Joystick up"},
    {retro::JOYPAD_DOWN, "Joystick down"},
    {retro::JOYPAD_LEFT, "Joystick left"},
    {retro::JOYPAD_RIGHT, "Joystick right"},
    {retro::JOYPAD_B, "Fire"},
    {retro::JOYPAD_Y, "Fire"},
    {retro::JOYPAD_A, "Arm (second button)"},
    {retro::JOYPAD_X, "Arm (second button)"},
    {retro::JOYPAD_L, nullptr},
    {retro::JOYPAD_R, nullptr},
    {retro::JOYPAD_SELECT, nullptr},
    {retro::JOYPAD_START, nullptr},
};

constexpr retro::ControllerDescription PORT_TYPES[] = {
    {"VZ joystick", retro::DEVICE_JOYPAD},
    {"None", retro::DEVICE_NONE},
};

} // namespace

void announceControllers(retro::EnvironmentFunction environment) {
    static const retro::ControllerInfo ports[] = {
        {PORT_TYPES, 2},
        {PORT_TYPES, 2},
        {nullptr, 0},
    };
    environment(retro::ENV_SET_CONTROLLER_INFO, const_cast<retro::ControllerInfo*>(ports));
}

void announceInputDescriptors(retro::EnvironmentFunction environment, const CoreSettings& settings) {
    static std::vector<std::string> texts;
    static std::vector<retro::InputDescriptor> descriptors;
    texts.clear();
    descriptors.clear();
    texts.reserve(std::size(BUTTON_USES) * PAD_COUNT);
    for (unsigned pad = 0; pad < PAD_COUNT; ++pad) {
        const PadMode mode = settings.padModes[pad];
        for (const ButtonUse& use : BUTTON_USES) {
            std::string text;
            // A mode that is neither Keys nor Joystick passes both tests and shows both uses, as
            // in "Fire, key RETURN"; with the key alone the text is "Key RETURN".
            if (mode != PadMode::Keys && settings.joysticks && use.joystick != nullptr) text = use.joystick;
            const char* key = padKeyName(settings.padKeys.keys[use.button]);
            if (mode != PadMode::Joystick && key != nullptr)
                text += (text.empty() ? "Key " : ", key ") + std::string(key);
            if (text.empty()) continue;
            texts.push_back(std::move(text));
            descriptors.push_back({pad, retro::DEVICE_JOYPAD, 0, use.button, nullptr});
        }
    }
    // The pointers are taken only once texts is complete, since a string that moves can take its
    // characters with it. Both lists grew in step, so the same index fits both.
    for (std::size_t i = 0; i < descriptors.size(); ++i)
        descriptors[i].description = texts[i].c_str();
    // The end mark comes after the loop because it has no entry in texts.
    descriptors.push_back({0, 0, 0, 0, nullptr});
    environment(retro::ENV_SET_INPUT_DESCRIPTORS, descriptors.data());
}
