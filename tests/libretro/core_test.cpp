// The core driven by the tests' own front end, held to pelmo --headless: the same frames, sound
// and states for the same content and input; states that continue exactly; keys and pads that
// reach the machine; content and states that are refused leaving everything as it was.
#include "pelmo_run.h"
#include "scratch_folder.h"
#include "test_front_end.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

class CoreTest : public testing::Test {
  protected:
    void TearDown() override { stopCore(); }
    ScratchFolder folder{"libretro"};
};

// Where two frames first differ, as text; empty when they are equal.
std::string frameDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted) {
    if (got.size() != wanted.size())
        return "frame of " + std::to_string(got.size()) + " pixels, wanted " + std::to_string(wanted.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if ((got[i] & 0xFFFFFF) != (wanted[i] & 0xFFFFFF)) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %06X, wanted %06X", i % WIDTH, i / WIDTH,
                          got[i] & 0xFFFFFF, wanted[i] & 0xFFFFFF);
            return text;
        }
    }
    return "";
}

// The left channel of the core's stereo sound, after checking that the right one is the same.
std::vector<int16_t> leftChannel(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        EXPECT_EQ(stereo[i], stereo[i + 1]) << "the two channels differ at sample " << i / 2;
        left.push_back(stereo[i]);
    }
    return left;
}

std::string soundDifference(const std::vector<int16_t>& got, const std::vector<int16_t>& wanted) {
    const std::size_t common = std::min(got.size(), wanted.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (got[i] != wanted[i])
            return "sample " + std::to_string(i) + " is " + std::to_string(got[i]) + ", wanted " +
                   std::to_string(wanted[i]);
    }
    if (got.size() != wanted.size())
        return std::to_string(got.size()) + " samples, wanted " + std::to_string(wanted.size());
    return "";
}

TEST_F(CoreTest, DescribesItselfAsAComputerCore) {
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
TEST_F(CoreTest, OffersTheSameOptionsInEveryVersion) {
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

// The frame and every sound sample so far equal pelmo's after as many frames.
void expectPelmoAt(const std::string& folder, int frames, const std::vector<std::string>& arguments,
                   const std::vector<int16_t>& sound) {
    const PelmoResult pelmo = runPelmo(folder, frames, arguments);
    ASSERT_TRUE(pelmo.ran) << pelmo.errors;
    EXPECT_EQ(frameDifference(frontEnd.frame, pelmo.frame), "") << "after " << frames << " frames";
    EXPECT_EQ(soundDifference(leftChannel(sound), pelmo.speaker), "") << "after " << frames << " frames";
}

TEST_F(CoreTest, WithoutContentRunsFrameForFrameAsPelmo) {
    startCore();
    ASSERT_TRUE(loadNoContent());
    int done = 0;
    for (int checkpoint : {1, 37, 160}) {
        runFrames(checkpoint - done);
        done = checkpoint;
        EXPECT_EQ(frontEnd.framesShown, done);
        expectPelmoAt(folder.path, done, {}, frontEnd.sound);
    }
}

// A text typed through the keyboard callback at the typing feed's pace (each key down for three
// frames, up for three, from the frame where pelmo starts typing) gives pelmo --type's frames.
TEST_F(CoreTest, TypingThroughTheKeyboardCallbackReachesTheMachine) {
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
    expectPelmoAt(folder.path, frames, {"--type", "HELP\\n"}, frontEnd.sound);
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
TEST_F(CoreTest, AStateRestoredContinuesToTheSameFramesAndSamples) {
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
