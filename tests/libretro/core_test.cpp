// The core driven by the tests' own front end, held to pelmo --headless: the same frames, sound
// and states for the same content and input; states that continue exactly; keys and pads that
// reach the machine; content and states that are refused leaving everything as it was.
#include "core_checks.h"
#include "pelmo_run.h"
#include "scratch_folder.h"
#include "test_front_end.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

TEST_F(LibretroTest, DescribesItselfAsAComputerCore) {
    startCore();
    EXPECT_EQ(core().apiVersion(), retro::API_VERSION);
    retro::SystemInfo info{};
    core().getSystemInfo(&info);
    EXPECT_STREQ(info.libraryName, "Pelmo");
    EXPECT_STREQ(info.validExtensions, "vz|vzs|bas|wav|flac|ogg|m3u");
    EXPECT_FALSE(info.needFullpath);
    EXPECT_TRUE(frontEnd.supportsNoGame);
    ASSERT_TRUE(loadNoContent());
    EXPECT_EQ(frontEnd.pixelFormat, retro::PixelFormat::XRGB8888);
    retro::SystemAvInfo av{};
    core().getSystemAvInfo(&av);
    EXPECT_EQ(av.geometry.baseWidth, 320u);
    EXPECT_EQ(av.geometry.baseHeight, 240u);
    EXPECT_EQ(av.timing.fps, 50.0);
    EXPECT_EQ(av.timing.sampleRate, 44100.0);
    EXPECT_EQ(core().getRegion(), static_cast<unsigned>(retro::Region::PAL));
    EXPECT_NE(frontEnd.keyboard, nullptr);
}

// Every version of the options interface gets the same options with the same defaults.
TEST_F(LibretroTest, OffersTheSameOptionsInEveryVersion) {
    std::map<unsigned, std::map<std::string, std::string>> defaults;
    for (unsigned version : {2u, 1u, 0u}) {
        frontEnd.coreOptionsVersion = version;
        startCore();
        defaults[version] = frontEnd.optionDefaults;
        for (const auto& [key, choices] : frontEnd.optionChoices)
            EXPECT_NE(std::find(choices.begin(), choices.end(), frontEnd.optionDefaults[key]), choices.end())
                << key << " in version " << version << ": the default is not among its values";
        stopCore();
    }
    frontEnd.coreOptionsVersion = 2;
    for (const char* key : {"pelmo_profile", "pelmo_memory", "pelmo_extended_graphics", "pelmo_field_sync",
                            "pelmo_speaker_rule", "pelmo_joysticks", "pelmo_pad1", "pelmo_pad2"})
        EXPECT_EQ(defaults[2].count(key), 1u) << key;
    EXPECT_EQ(defaults[2], defaults[1]);
    EXPECT_EQ(defaults[2], defaults[0]);
    startCore();
}

TEST_F(LibretroTest, WithoutContentRunsFrameForFrameAsPelmo) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    int done = 0;
    for (int checkpoint : {1, 37, 160}) {
        runFrames(checkpoint - done);
        done = checkpoint;
        EXPECT_EQ(frontEnd.framesShown, done);
        expectPelmoAt(folder.path, done, {});
    }
}

// A text typed through the keyboard callback at the typing feed's pace (each key down for three
// frames, up for three, from the frame where pelmo starts typing) gives pelmo --type's frames.
TEST_F(LibretroTest, TypingThroughTheKeyboardCallbackReachesTheMachine) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    struct Typed {
        unsigned keycode;
        char character;
    };
    const Typed typed[] = {{retro::KEY_A + 7, 'H'},
                           {retro::KEY_A + 4, 'E'},
                           {retro::KEY_A + 11, 'L'},
                           {retro::KEY_A + 15, 'P'},
                           {retro::KEY_RETURN, '\r'}};
    constexpr int TYPING_STARTS = 150;
    runFrames(TYPING_STARTS);
    for (const Typed& key : typed) {
        keyEvent(true, key.keycode, static_cast<uint32_t>(key.character));
        runFrames(3);
        keyEvent(false, key.keycode);
        runFrames(3);
    }
    runFrames(20);
    const int frames = TYPING_STARTS + 6 * 5 + 20;
    expectPelmoAt(folder.path, frames, {"--type", "HELP\\n"});
}

// What the front end holds for one frame: keys through the callback (sent as events where they
// change), keys the keyboard polls and both pads.
struct HeldInput {
    uint8_t callbackKeys = 0; // bit n: TEST_KEYS[n]
    uint8_t polledKeys = 0;
    uint16_t pads[2]{};
    bool operator==(const HeldInput&) const = default;
};

constexpr unsigned TEST_KEYS[8] = {retro::KEY_A,     retro::KEY_A + 18, retro::KEY_RETURN, retro::KEY_SPACE,
                                   retro::KEY_0 + 1, retro::KEY_LSHIFT, retro::KEY_LEFT,   retro::KEY_A + 25};

// A seeded walk: each frame one thing may change.
std::vector<HeldInput> randomInput(unsigned seed, int frames) {
    std::mt19937 random(seed);
    std::vector<HeldInput> input;
    HeldInput held;
    for (int i = 0; i < frames; ++i) {
        switch (random() % 4) {
        case 0: held.callbackKeys ^= static_cast<uint8_t>(1u << random() % 8); break;
        case 1: held.polledKeys ^= static_cast<uint8_t>(1u << random() % 8); break;
        case 2: held.pads[random() % 2] ^= static_cast<uint16_t>(1u << random() % 16); break;
        default: break;
        }
        input.push_back(held);
    }
    return input;
}

// The front end's side: the callback keys the core has been told of.
struct InputFeed {
    uint8_t sentKeys = 0;
    void hold(const HeldInput& held) {
        for (int key = 0; key < 8; ++key) {
            const bool down = (held.callbackKeys >> key & 1) != 0;
            if (down != ((sentKeys >> key & 1) != 0)) keyEvent(down, TEST_KEYS[key]);
        }
        sentKeys = held.callbackKeys;
        frontEnd.keysDown.clear();
        for (int key = 0; key < 8; ++key) {
            if ((held.polledKeys >> key & 1) != 0) frontEnd.keysDown.insert(TEST_KEYS[key]);
        }
        frontEnd.pads[0] = held.pads[0];
        frontEnd.pads[1] = held.pads[1];
    }
};

struct Recorded {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int16_t> sound;
};

Recorded runWithInput(InputFeed& feed, const std::vector<HeldInput>& input, std::size_t first,
                      std::size_t count) {
    Recorded recorded;
    frontEnd.sound.clear();
    for (std::size_t i = first; i < first + count; ++i) {
        feed.hold(input[i]);
        runFrames(1);
        recorded.frames.push_back(frontEnd.frame);
    }
    recorded.sound = frontEnd.sound;
    return recorded;
}

// For any input, a state saved at any frame and restored later, after other input, continues to
// the very frames and samples that followed the save when the input is as it was then; and the
// serialized size never changes.
TEST_F(LibretroTest, AStateRestoredContinuesToTheSameFramesAndSamples) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    const std::size_t size = core().serializeSize();
    ASSERT_GT(size, 0u);
    InputFeed feed;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<HeldInput> input = randomInput(seed, 200);
        const std::vector<HeldInput> other = randomInput(seed + 1000, 25);
        const std::size_t saveAt = 1 + seed * 29 % 160;
        runWithInput(feed, input, 0, saveAt);
        const std::vector<uint8_t> state = saveCoreState();
        ASSERT_EQ(state.size(), size);
        const Recorded first = runWithInput(feed, input, saveAt, 30);
        runWithInput(feed, other, 0, other.size());
        // The keys held as they were at the save, then the state, whose key taps are the save's.
        feed.hold(input[saveAt - 1]);
        ASSERT_TRUE(restoreCoreState(state));
        const Recorded again = runWithInput(feed, input, saveAt, 30);
        for (std::size_t i = 0; i < first.frames.size(); ++i)
            ASSERT_EQ(frameDifference(again.frames[i], first.frames[i]), "")
                << "frame " << i << " after the save";
        EXPECT_EQ(soundDifference(again.sound, first.sound), "");
        EXPECT_EQ(core().serializeSize(), size);
    }
}

} // namespace

namespace {

// The state's CRC, the last four bytes of its file, made to fit the bytes before its END section.
void mendCrc(std::vector<uint8_t>& file) {
    const uLong crc = crc32(0, file.data(), static_cast<uInt>(file.size() - 12));
    for (int i = 0; i < 4; ++i)
        file[file.size() - 4 + i] = static_cast<uint8_t>(crc >> 8 * i);
}

struct BadState {
    const char* name;
    void (*spoil)(std::vector<uint8_t>& file);
    const char* said; // in the message
};

// A state of another version or machine, or no state at all, is refused, and the machine goes on
// as if it had never been offered.
TEST_F(LibretroTest, AStateFromElsewhereIsRefusedLeavingTheMachineAsItWas) {
    const BadState cases[] = {
        {"a newer version",
         [](std::vector<uint8_t>& file) {
             file[8] += 1;
             mendCrc(file);
         },
         "it was written in state format 2, newer"},
        {"another machine",
         [](std::vector<uint8_t>& file) {
             const std::string name = "VZ200/VZ300";
             auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
             at[0] = 'X';
             mendCrc(file);
         },
         "it is a state of another machine"},
        {"a damaged one", [](std::vector<uint8_t>& file) { file[5000] ^= 0xFF; }, "it is damaged"},
        {"a cut one", [](std::vector<uint8_t>& file) { file.resize(file.size() / 2); }, ""},
        {"zero bytes", [](std::vector<uint8_t>& file) { std::fill(file.begin(), file.end(), 0); }, ""},
    };
    startCore();
    ASSERT_TRUE(loadNoContent());
    runFrames(160);
    const std::vector<uint8_t> state = saveCoreState();
    auto framesAfter = [] {
        std::vector<std::vector<uint32_t>> frames;
        for (int i = 0; i < 20; ++i) {
            runFrames(1);
            frames.push_back(frontEnd.frame);
        }
        return frames;
    };
    const auto plain = framesAfter();
    for (const BadState& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restoreCoreState(state));
        std::vector<uint8_t> bad = stateFile(state);
        c.spoil(bad);
        bad.resize(state.size());
        frontEnd.messages.clear();
        EXPECT_FALSE(restoreCoreState(bad));
        ASSERT_FALSE(frontEnd.messages.empty());
        EXPECT_NE(frontEnd.messages.front().find(c.said), std::string::npos) << frontEnd.messages.front();
        EXPECT_EQ(framesAfter(), plain);
    }
}

struct MemoryCase {
    std::map<std::string, std::string> options;
    std::size_t ram; // from 0x7000, video memory included
};

// The front end's memory map and system RAM follow the memory the options fit.
TEST_F(LibretroTest, TheMemoryMapsFollowTheMemoryOptions) {
    const MemoryCase cases[] = {
        {{}, 0x9000},
        {{{"pelmo_memory", "vz200"}}, 0x2000},
        {{{"pelmo_profile", "vz300"}}, 0x4800},
        {{{"pelmo_profile", "vz300"}, {"pelmo_memory", "full"}}, 0x9000},
        {{{"pelmo_profile", "vz300-shrg"}}, 0x8800},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        startCore("", c.options);
        ASSERT_TRUE(loadNoContent());
        EXPECT_EQ(core().getMemorySize(retro::MEMORY_SYSTEM_RAM), c.ram);
        auto* ram = static_cast<uint8_t*>(core().getMemoryData(retro::MEMORY_SYSTEM_RAM));
        ASSERT_NE(ram, nullptr);
        EXPECT_EQ(core().getMemoryData(retro::MEMORY_VIDEO_RAM), ram);
        ASSERT_EQ(frontEnd.memoryDescriptors.size(), 3u);
        const retro::MemoryDescriptor& rom = frontEnd.memoryDescriptors[0];
        EXPECT_EQ(rom.flags & retro::MEMDESC_CONST, retro::MEMDESC_CONST);
        EXPECT_EQ(rom.start, 0u);
        EXPECT_EQ(rom.length, 0x4000u);
        EXPECT_EQ(frontEnd.memoryDescriptors[1].pointer, ram);
        EXPECT_EQ(frontEnd.memoryDescriptors[1].start, 0x7000u);
        EXPECT_EQ(frontEnd.memoryDescriptors[2].pointer, ram + 0x800);
        EXPECT_EQ(frontEnd.memoryDescriptors[2].start + frontEnd.memoryDescriptors[2].length,
                  0x7000u + c.ram);
        stopCore();
    }
    startCore();
}

// A machine option changed while the machine runs says that it waits for the reset, and the
// reset puts it in force.
TEST_F(LibretroTest, MachineOptionsTakeEffectAtTheReset) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    runFrames(5);
    frontEnd.optionValues["pelmo_memory"] = "vz200";
    frontEnd.optionsChanged = true;
    runFrames(1);
    EXPECT_EQ(core().getMemorySize(retro::MEMORY_SYSTEM_RAM), 0x9000u);
    EXPECT_NE(frontEnd.messages.back().find("next reset"), std::string::npos) << frontEnd.messages.back();
    core().reset();
    EXPECT_EQ(core().getMemorySize(retro::MEMORY_SYSTEM_RAM), 0x2000u);
    EXPECT_EQ(frontEnd.memoryDescriptors[2].length, 0x2000u - 0x800u);
}

// A restored state sounds under its own speaker rule; the other hardware message comes only when
// the user chose a rule that differs from it, as on the command line.
TEST_F(LibretroTest, AStatesSpeakerRuleIsToldOnlyAgainstAChosenRule) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    runFrames(5);
    const std::vector<uint8_t> underDefault = saveCoreState();
    auto hardwareTold = [] {
        for (const std::string& message : frontEnd.messages)
            if (message.find("other hardware options") != std::string::npos) return true;
        return false;
    };
    struct Case {
        const char* rule; // the option's value; null: left as the profile has it
        bool told;
    };
    for (const Case c : {Case{nullptr, false}, Case{"unequal", false}, Case{"difference", true}}) {
        SCOPED_TRACE(c.rule ? c.rule : "as the profile");
        std::map<std::string, std::string> options;
        if (c.rule) options["pelmo_speaker_rule"] = c.rule;
        startCore("", options);
        ASSERT_TRUE(loadNoContent());
        frontEnd.messages.clear();
        ASSERT_TRUE(restoreCoreState(underDefault));
        EXPECT_EQ(hardwareTold(), c.told);
        stopCore();
    }
    startCore();
}

// Without the VZ ROM and font in the system directory the open ones run, and a message says so;
// with them there, theirs.
TEST_F(LibretroTest, TheSystemDirectorysRomAndFontAreTakenWhenPresent) {
    startCore(folder.path.string());
    ASSERT_TRUE(loadNoContent());
    ASSERT_FALSE(frontEnd.messages.empty());
    EXPECT_NE(frontEnd.messages.front().find("Pelmo's open ROM"), std::string::npos)
        << frontEnd.messages.front();
    stopCore();
    // A ROM of the test's own: clears the screen to one character and stops.
    std::vector<uint8_t> rom = {0x21, 0x00, 0x70, 0x36, 0x2A, 0x23, 0x7C, 0xFE, 0x72, 0x20, 0xF8, 0x18, 0xFE};
    put("vzrom.v20", rom);
    startCore(folder.path.string());
    ASSERT_TRUE(loadNoContent());
    EXPECT_NE(frontEnd.messages.front().find("The VZ ROM (vzrom.v20) from the system directory"),
              std::string::npos)
        << frontEnd.messages.front();
    runFrames(10);
    expectPelmoAt(folder.path.string(), 10, {"--rom", (folder.path / "vzrom.v20").string()});
}

} // namespace
