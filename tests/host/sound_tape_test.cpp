// The speaker and the cassette as a user drives them: pelmo --headless with --sound-out,
// --tape and --record, the files it writes read back with libsndfile, and tapes made by vzwav
// whose echo through the emulated machine datasift decodes into the same program file.
#include "child_process.h"
#include "fixture_files.h"
#include "sound_file.h"

#include <csignal>
#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int SPEAKER_RATE = 44100;
constexpr int SAMPLES_PER_FRAME = SPEAKER_RATE / 50;
constexpr int RECORD_SAMPLES_PER_FRAME = 22050 / 50;
constexpr double T_STATES_PER_SECOND = 3580000.0;

const std::vector<uint8_t> TONE_BODY = toneProgramBody();

// DI / loop: LD A,(68FEh) / AND 40h / JR Z,out / LD A,06h / out: LD (6800h),A / JR loop: the
// cassette input bit copied to both cassette output bits, about every 60 T-states. The read
// selects a keyboard row, since a read that selects none gives 255 on the plain machine.
const std::vector<uint8_t> ECHO_BODY = {0xF3, 0x3A, 0xFE, 0x68, 0xE6, 0x40, 0x28, 0x02,
                                        0x3E, 0x06, 0x32, 0x00, 0x68, 0x18, 0xF2};

double risingFrequency(const std::vector<short>& samples, std::size_t from) {
    long first = -1, last = -1, rises = 0;
    for (std::size_t i = from + 1; i < samples.size(); ++i) {
        if (samples[i - 1] <= 0 && samples[i] > 0) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++rises;
        }
    }
    return rises < 2 ? 0.0 : (rises - 1) * double{SPEAKER_RATE} / static_cast<double>(last - first);
}

// The signal of an 8-bit tape written by vzwav again in another form: each sample v (0-255) as
// the level (v - 128) / 128 scaled by gain plus offset, on the channel `signal` of `channels`,
// with the other channel a tenth as loud.
bool rewriteTape(const std::string& from, const std::string& to, int format, int channels, int signal,
                 double gain, double offset) {
    Sound tape;
    std::string error;
    if (!readSound(from, tape, error)) return false;
    SF_INFO info{};
    info.samplerate = tape.info.samplerate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(to.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<float> frames;
    for (short v : tape.samples) {
        const double level = v / 32768.0 * gain + offset;
        for (int c = 0; c < channels; ++c)
            frames.push_back(static_cast<float>(c == signal ? level : level / 10));
    }
    sf_writef_float(file, frames.data(), tape.info.frames);
    return sf_close(file) == 0;
}

// A raw .pcm tape: the 8-bit samples of the WAV without its header.
bool rawTape(const std::string& from, const std::string& to) {
    SF_INFO info{};
    SNDFILE* file = sf_open(from.c_str(), SFM_READ, &info);
    if (file == nullptr) return false;
    std::vector<char> bytes(static_cast<std::size_t>(info.frames));
    sf_read_raw(file, bytes.data(), info.frames);
    sf_close(file);
    return writeBytes(to, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

class SoundAndTape : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("sound");
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(writeBytes(scratch + "/tone.vz", vzFile(0xF1, 0x8000, TONE_BODY)));
        ASSERT_TRUE(writeBytes(scratch + "/echo.vz", vzFile(0xF1, 0x8000, ECHO_BODY)));
        // A program for the tape: 300 bytes of a pattern at 0x9000.
        std::vector<uint8_t> body(300);
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
        program = vzFile(0xF1, 0x9000, body);
        ASSERT_TRUE(writeBytes(scratch + "/program.vz", program));
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    ChildResult pelmo(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {PELMO_BINARY, "--headless"});
        return runChild(arguments, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, scratch, 60);
    }

    std::string scratch;
    std::vector<uint8_t> program;
};

TEST_F(SoundAndTape, SoundOutHoldsTheToneOfAToggleLoop) {
    ChildResult run = pelmo({"--frames", "100", "--load-after", "2", "--sound-out", "tone.wav", "tone.vz"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Sound tone;
    std::string error;
    ASSERT_TRUE(readSound(scratch + "/tone.wav", tone, error)) << error;
    EXPECT_EQ(tone.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(tone.info.channels, 1);
    EXPECT_EQ(tone.info.samplerate, SPEAKER_RATE);
    ASSERT_EQ(tone.info.frames, 100 * SAMPLES_PER_FRAME) << "one frame of samples per emulated frame";
    const double wanted = T_STATES_PER_SECOND / (2 * TONE_HALF_CYCLE);
    EXPECT_NEAR(risingFrequency(tone.samples, 3 * SAMPLES_PER_FRAME), wanted, wanted * 0.005);
    EXPECT_TRUE(std::all_of(tone.samples.begin(), tone.samples.begin() + 2 * SAMPLES_PER_FRAME, [](short v) {
        return v == 0;
    })) << "silence before the program runs";

    // Headless, the file depends only on the program and the options.
    const std::string first = readWholeFile(scratch + "/tone.wav");
    ASSERT_EQ(pelmo({"--frames", "100", "--load-after", "2", "--sound-out", "tone.wav", "tone.vz"}).exitCode,
              0);
    EXPECT_TRUE(first == readWholeFile(scratch + "/tone.wav")) << "a second run wrote another file";
}

TEST_F(SoundAndTape, ATapeEchoedToTheCassetteOutputDecodesToTheSameProgram) {
    ChildResult at22 = runChild({VZWAV_BINARY, "program.vz", "tape22.wav"}, {}, scratch);
    ASSERT_EQ(at22.exitCode, 0) << at22.errors;
    ChildResult at44 = runChild({VZWAV_BINARY, "--rate", "44100", "program.vz", "tape44.wav"}, {}, scratch);
    ASSERT_EQ(at44.exitCode, 0) << at44.errors;
    const std::string t22 = scratch + "/tape22.wav", t44 = scratch + "/tape44.wav";
    ASSERT_TRUE(rawTape(t22, scratch + "/tape22.pcm"));
    ASSERT_TRUE(rawTape(t44, scratch + "/tape44.PCM"));
    ASSERT_TRUE(
        rewriteTape(t22, scratch + "/stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1, 0.5, 0.0));
    ASSERT_TRUE(
        rewriteTape(t44, scratch + "/offset.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0, 0.3, 0.4));
    ASSERT_TRUE(rewriteTape(t22, scratch + "/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 0, 0.8, -0.1));

    struct Case {
        const char* name;
        std::vector<std::string> tape; // the options that play it
    };
    const Case cases[] = {
        {"8-bit WAV at 22050 Hz", {"--tape", "tape22.wav"}},
        {"8-bit WAV at 44100 Hz", {"--tape", "tape44.wav"}},
        {"raw .pcm at the default rate", {"--tape", "tape22.pcm"}},
        {"raw .PCM at --tape-rate 44100", {"--tape", "tape44.PCM", "--tape-rate", "44100"}},
        {"16-bit stereo, the signal on the right", {"--tape", "stereo16.wav"}},
        {"FLAC with a DC offset", {"--tape", "offset.flac"}},
        {"float stereo, the signal on the left", {"--tape", "float.wav"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(scratch + "/echo.VZ");
        std::vector<std::string> arguments = {"--frames", "520", "--load-after", "5", "--record", "echo.wav"};
        arguments.insert(arguments.end(), c.tape.begin(), c.tape.end());
        arguments.push_back("echo.vz");
        ChildResult run = pelmo(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        Sound recorded;
        std::string error;
        ASSERT_TRUE(readSound(scratch + "/echo.wav", recorded, error)) << c.name << ": " << error;
        EXPECT_EQ(recorded.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << c.name;
        EXPECT_EQ(recorded.info.samplerate, 22050) << c.name;
        EXPECT_EQ(recorded.info.channels, 1) << c.name;

        ChildResult decoded = runChild({DATASIFT_BINARY, "echo.wav"}, {}, scratch);
        EXPECT_EQ(decoded.exitCode, 0) << c.name << ": " << decoded.output;
        EXPECT_TRUE(readWholeFile(scratch + "/echo.VZ") == std::string(program.begin(), program.end()))
            << c.name << ": datasift did not decode the program from the recording\n"
            << decoded.output;
    }
}

TEST_F(SoundAndTape, TheTapeStartsOnceTheTypedTextIsIn) {
    ASSERT_EQ(runChild({VZWAV_BINARY, "program.vz", "tape.wav"}, {}, scratch).exitCode, 0);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int framesLater; // than the tape's start at --load-after
    };
    const Case cases[] = {
        {"at --load-after", {"--load-after", "5"}, 0},
        {"after typing two keys, each 3 frames down and 3 up", {"--load-after", "5", "--type", "AB"}, 12},
        {"after two keys typed 10 frames after the load",
         {"--load-after", "5", "--type", "AB", "--type-delay", "10"},
         22},
        {"at a later --load-after", {"--load-after", "25"}, 20},
    };
    int64_t untyped = -1;
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--frames", "100",      "--tape",
                                              "tape.wav", "--record", "echo.wav"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("echo.vz");
        ChildResult run = pelmo(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        Sound recorded;
        std::string error;
        ASSERT_TRUE(readSound(scratch + "/echo.wav", recorded, error)) << c.name << ": " << error;
        if (untyped < 0) untyped = recorded.info.frames;
        EXPECT_EQ(untyped - recorded.info.frames, int64_t{c.framesLater} * RECORD_SAMPLES_PER_FRAME)
            << c.name;
    }
}

TEST_F(SoundAndTape, TheDefaultMachineHasNoCassetteAndWritesNothing) {
    // Without a tape, bit 6 of the keyboard stays 0: the echo program never drives the output.
    ChildResult run = pelmo({"--frames", "30", "--load-after", "2", "--record", "echo.wav", "echo.vz"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Sound recorded;
    std::string error;
    ASSERT_TRUE(readSound(scratch + "/echo.wav", recorded, error)) << error;
    EXPECT_EQ(recorded.info.frames, 0) << "the recording starts at the first write of the cassette bits";
    EXPECT_NE(run.errors.find(
                  "pelmo: echo.wav: nothing was recorded; the program never drove the cassette output\n"),
              std::string::npos)
        << run.errors;
    std::filesystem::remove(scratch + "/echo.wav");

    // Without options, the tone program sounds nowhere and no file appears.
    ASSERT_EQ(pelmo({"--frames", "30", "--load-after", "2", "tone.vz"}).exitCode, 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"echo.vz", "program.vz", "tone.vz"}));
}

TEST_F(SoundAndTape, FilesThatFailAreNamedAndEndTheRun) {
    ASSERT_TRUE(writeBytes(scratch + "/noise.wav", {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'p', 'e'}));
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {{"--sound-out", "/dev/full"}, "pelmo: /dev/full: No space left on device\n"},
        {{"--record", "/dev/full"}, "pelmo: /dev/full: No space left on device\n"},
        {{"--sound-out", "absent/out.wav"}, "pelmo: absent/out.wav: No such file or directory\n"},
        {{"--tape", "absent.wav"}, "pelmo: absent.wav: No such file or directory\n"},
        {{"--tape", "noise.wav"}, "pelmo: noise.wav: "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--frames", "20", "--load-after", "2"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, 5) << c.options[1];
        EXPECT_EQ(run.errors.substr(0, c.message.size()), c.message) << c.options[1];
    }
}

// A file size limit lets the header and the first frames through and then fails the writes with
// EFBIG, as a disk that fills up during the run would (SIGXFSZ ignored, so write() returns the
// error; the child inherits both).
TEST_F(SoundAndTape, AWriteThatFailsDuringTheRunIsNamedAndEndsIt) {
    rlimit normal{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &normal), 0);
    rlimit small = normal;
    small.rlim_cur = 64 * 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ChildResult run = pelmo({"--frames", "400", "--load-after", "2", "--sound-out", "tone.wav", "tone.vz"});
    setrlimit(RLIMIT_FSIZE, &normal);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.exitCode, 5) << run.errors;
    EXPECT_NE(run.errors.find("pelmo: tone.wav: File too large\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("400 frames"), std::string::npos) << "the run goes on after the failure\n"
                                                                << run.errors;
    EXPECT_FALSE(std::filesystem::exists(scratch + "/tone.wav")) << "the broken file it made is left";

    // A screenshot that does not fit goes too; the file in its place before the run is left.
    ASSERT_TRUE(writeBytes(scratch + "/old.png", {'o', 'l', 'd'}));
    small.rlim_cur = 512;
    for (const char* name : {"shot.png", "old.png"}) {
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ChildResult shot = pelmo({"--frames", "3", "--screenshot", name});
        setrlimit(RLIMIT_FSIZE, &normal);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(shot.exitCode, 4) << name << ": " << shot.errors;
        EXPECT_NE(shot.errors.find(std::string("pelmo: ") + name + ": File too large\n"), std::string::npos)
            << shot.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch + "/shot.png"));
    EXPECT_TRUE(std::filesystem::exists(scratch + "/old.png"));
}

// SIGINT, SIGTERM and SIGHUP while the files are being written: each file is finished as at a
// normal end (the WAV's sizes in its header match what it holds, the screenshot is written),
// and the process ends by the signal. The signal is sent once the sound file has grown past its
// first frames, so the child is certainly inside its run.
TEST_F(SoundAndTape, StopSignalsFinishEveryFileAndEndByTheSignal) {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string wav = scratch + "/tone.wav", png = scratch + "/end.png";
        std::filesystem::remove(wav);
        std::filesystem::remove(png);
        RunningChild child =
            startChild({PELMO_BINARY, "--headless", "--frames", "1000000000", "--load-after", "2",
                        "--sound-out", "tone.wav", "--screenshot", "end.png", "tone.vz"},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, scratch);
        ASSERT_GT(child.pid, 0);
        const ChildStopper stopChildOnFailure{child};
        ASSERT_TRUE(waitForFileSize(wav, 44 + 50 * SAMPLES_PER_FRAME * 2 + 1, 60))
            << "the sound file did not grow";
        ASSERT_EQ(kill(child.pid, number), 0);
        const int exitCode = waitForChild(child, 60);
        ChildResult run = collectChild(child, exitCode);
        EXPECT_EQ(exitCode, 128 + number) << strsignal(number) << ": " << run.output;
        Sound tone;
        std::string error;
        ASSERT_TRUE(readSound(wav, tone, error)) << error << "\n" << run.output;
        EXPECT_GT(tone.info.frames, 50 * SAMPLES_PER_FRAME) << strsignal(number);
        EXPECT_EQ(std::filesystem::file_size(wav), 44 + 2 * static_cast<std::uintmax_t>(tone.info.frames))
            << strsignal(number) << ": the header's sizes count every sample";
        const std::string bytes = readWholeFile(wav);
        ASSERT_GE(bytes.size(), 44u);
        uint32_t riffSize = 0, dataSize = 0;
        std::memcpy(&riffSize, bytes.data() + 4, 4);
        std::memcpy(&dataSize, bytes.data() + 40, 4);
        EXPECT_EQ(riffSize, bytes.size() - 8) << strsignal(number);
        EXPECT_EQ(dataSize, bytes.size() - 44) << strsignal(number);
        EXPECT_TRUE(std::filesystem::exists(png)) << strsignal(number) << ": no screenshot";
    }
}

// A real music demo from the shared fixtures, when they are there: it runs on the open ROM and
// its recording is not silent.
TEST_F(SoundAndTape, TheTriMadDemoIsNotSilent) {
    const std::string demo = std::string(VZ_FIXTURE_DIR) + "/variant_magic2020_tri_mad.vz";
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    ChildResult run = pelmo({"--frames", "600", "--load-after", "100", "--sound-out", "demo.wav", demo});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Sound demoSound;
    std::string error;
    ASSERT_TRUE(readSound(scratch + "/demo.wav", demoSound, error)) << error;
    EXPECT_TRUE(
        std::any_of(demoSound.samples.begin(), demoSound.samples.end(), [](short v) { return v != 0; }));
}

} // namespace

namespace {

// Tri-Mad swings the latch between 0x00 and 0x21, both speaker sides alike: by their difference
// it only clicks a few times a second, under the unequal rule it plays its tune. Counted in
// 100 ms windows from the load on: a window sounds when its level varies by more than a tenth of
// a swing about its mean.
TEST_F(SoundAndTape, TheTriMadDemoPlaysSustainedTonesUnderTheUnequalRule) {
    const std::string demo = std::string(VZ_FIXTURE_DIR) + "/variant_magic2020_tri_mad.vz";
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    for (const char* rule : {"difference", "unequal"}) {
        ChildResult run = pelmo({"--frames", "700", "--load-after", "100", "--speaker-rule", rule,
                                 "--sound-out", "demo.wav", demo});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        Sound sound;
        std::string error;
        ASSERT_TRUE(readSound(scratch + "/demo.wav", sound, error)) << error;
        constexpr std::size_t WINDOW = 4410;
        int windows = 0, sounding = 0;
        for (std::size_t start = 2 * 44100; start + WINDOW <= sound.samples.size(); start += WINDOW) {
            double mean = 0, power = 0;
            for (std::size_t i = start; i < start + WINDOW; ++i)
                mean += sound.samples[i];
            mean /= WINDOW;
            for (std::size_t i = start; i < start + WINDOW; ++i)
                power += (sound.samples[i] - mean) * (sound.samples[i] - mean);
            ++windows;
            sounding += std::sqrt(power / WINDOW) > 1638;
        }
        if (std::string(rule) == "unequal") {
            EXPECT_GE(sounding, windows * 9 / 10) << sounding << " of " << windows << " windows sound";
        } else {
            EXPECT_LE(sounding, windows / 2) << sounding << " of " << windows << " windows sound";
        }
    }
}

} // namespace
