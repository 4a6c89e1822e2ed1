// vzwav's command line and its refusals: nothing is written over the VZ file, bad input is a
// message and status 2, a failed write status 3.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Runs vzwav as a child process once per row and checks the exit status, a fragment of stderr and
// what is left in the folder. The rows share one scratch folder, so anything a row writes by
// mistake is still there for the rows after it.
TEST(VzwavCommandLine, StatusAndMessageForEveryMistake) {
    ScratchFolder scratch;
    // The smallest useful VZ file: 4 bytes of magic, 17 of name ("A" padded with zeros), the type
    // 0xF1 and the start address 0x8000, low byte first, make the 24-byte header; a single body
    // byte, 0xC9, follows.
    std::vector<uint8_t> program = {'V', 'Z', 'F', '0', 'A', 0, 0, 0, 0,    0,    0,    0,   0,
                                    0,   0,   0,   0,   0,   0, 0, 0, 0xF1, 0x00, 0x80, 0xC9};
    putFile(scratch.path / "game.vz", program);
    putFile(scratch.path / "short.vz", {'V', 'Z'});
    fs::create_directory(scratch.path / "folder.vz");
    // The link's target is relative to the link's own folder, so link.wav leads to game.vz. With
    // the plain name and ./game.vz this gives three spellings of one file, which a comparison of
    // path strings alone would not catch.
    fs::create_symlink("game.vz", scratch.path / "link.wav");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message; // part of stderr
    };
    // The numeric rows sit just outside the limits where they can: 3999 and 192001 around 4000 to
    // 192000, and 109 below 110. Equal periods, 9 and 9, are refused too, since the long one must
    // be strictly longer. Both ways of giving a value, --rate=N and --rate N, are used.
    const Case cases[] = {
        {{"--version"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"game.vz"}, 1, "Usage: vzwav"},
        {{"--bogus", "game.vz", "out.wav"}, 1, "unknown option --bogus"},
        {{"--rate=3999", "game.vz", "out.wav"},
         1,
         "--rate needs a whole number from 4000 to 192000, not '3999'"},
        {{"--rate", "192001", "game.vz", "out.wav"}, 1, "from 4000 to 192000"},
        {{"--leader=109", "game.vz", "out.wav"}, 1, "--leader needs a whole number from 110 to 100000"},
        {{"--short=x", "game.vz", "out.wav"}, 1, "--short needs a whole number from 2 to 16000"},
        {{"--short=9", "--long=9", "game.vz", "out.wav"},
         1,
         "the long period (9) must be longer than the short one (9)"},
        {{"game.vz", "--rate"}, 1, "the option --rate needs a value"},
        {{"game.vz", "game.vz"}, 2, "game.vz is the VZ file itself"},
        {{"game.vz", "./game.vz"}, 2, "is the VZ file itself"},
        {{"game.vz", "link.wav"}, 2, "link.wav is the VZ file itself"},
        {{"folder.vz", "out.wav"}, 2, "folder.vz: is a directory"},
        {{"missing.vz", "out.wav"}, 2, "missing.vz: No such file or directory"},
        {{"short.vz", "out.wav"}, 2, "short.vz: shorter than the 24-byte VZ header"},
        {{"/dev/null", "out.wav"}, 2, "is not a regular file"},
        {{"game.vz", "/dev/full"}, 3, "/dev/full: could not write the whole recording"},
        {{"game.vz", "no/such/folder/out.wav"}, 3, "No such file or directory"},
        {{"game.vz", "out.xyz"}, 1, "out.xyz: cannot write a recording as .xyz"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += a + " ";
        SCOPED_TRACE(label);
        const ToolRun run = runTool(VZWAV_PATH, scratch.path, c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.errors;
        // An empty message is found at position 0 of any text, so for --version and --help this
        // checks nothing and the status alone counts.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Compared after every row, not only the rows that name game.vz as the output; a write
        // that went through link.wav would show up here as well.
        EXPECT_EQ(fileBytes(scratch.path / "game.vz"), program) << "the VZ file is untouched";
        // Each row that names out.wav is a refusal, so the file must not exist after any of them.
        EXPECT_FALSE(fs::exists(scratch.path / "out.wav"));
    }
    // The loop looks at stderr and the status only; the version line goes to stdout and is checked
    // here.
    EXPECT_EQ(runTool(VZWAV_PATH, scratch.path, {"--version"}).out, "vzwav 0.1.0\n");
}

// An odd VZ file is written all the same, with a line on stderr for what is odd about it.
TEST(VzwavCommandLine, AnOddVzFileIsWrittenWithAWarning) {
    ScratchFolder scratch;
    putFile(scratch.path / "odd.vz",
            {'P', 'K', 3, 4, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0x00, 0x30, 1});
    const ToolRun run = runTool(VZWAV_PATH, scratch.path, {"odd.vz", "odd.wav"});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The whole of stderr is compared, so an extra warning, a missing one or another order fails
    // the test. The body is one byte at 0x3000, and the range names its last byte, hence
    // 0x3000-0x3000.
    EXPECT_EQ(run.errors,
              "vzwav: odd.vz: the magic is 50 4B 03 04, not \"VZF0\" or \"VZFO\"; read all the same\n"
              "vzwav: odd.vz: the type 0x41 is neither BASIC (0xF0) nor machine code (0xF1); the body is "
              "data only\n"
              "vzwav: odd.vz: the body at 0x3000-0x3000 lands in the system ROM at 0x0000-0x3FFF\n");
    EXPECT_TRUE(fs::exists(scratch.path / "odd.wav"));
}

// A failed write leaves an existing recording as it was, and no partial file beside it. The
// name is so long that no temporary name beside it can be made.
TEST(VzwavCommandLine, FailedWriteKeepsTheOldRecording) {
    ScratchFolder scratch;
    putFile(scratch.path / "game.vz", {'V', 'Z', 'F', '0', 'A', 0, 0, 0, 0,    0,    0,    0,   0,
                                       0,   0,   0,   0,   0,   0, 0, 0, 0xF1, 0x00, 0x80, 0xC9});
    // 246 letters and ".wav" make 250 characters. That fits the usual limit of 255 for a file
    // name, so the old recording can be created, but it leaves only five characters for anything a
    // temporary name adds.
    const std::string name = std::string(246, 'o') + ".wav";
    putFile(scratch.path / name, {'o', 'l', 'd'});
    const ToolRun run = runTool(VZWAV_PATH, scratch.path, {"game.vz", name});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_NE(run.errors.find("File name too long"), std::string::npos) << run.errors;
    EXPECT_EQ(fileBytes(scratch.path / name), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // The two entries are game.vz and the old recording; a partial file left behind would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);
}

// The samples of a sound file as 16-bit values, and its format; empty when libsndfile cannot read it.
std::vector<short> soundSamples(const fs::path& path, int& format) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    // Room for one value per frame, which is enough for mono only: sf_read_short counts single
    // values, not frames.
    std::vector<short> samples(static_cast<std::size_t>(info.frames));
    // Cut to the number of values really read, so that a short read does not leave a tail of zeros
    // that looks like silence.
    samples.resize(static_cast<std::size_t>(sf_read_short(file, samples.data(), info.frames)));
    sf_close(file);
    // Set only once the file has been opened; callers start from 0, which then remains when it
    // cannot be.
    format = info.format;
    return samples;
}

// The extension names the format; the lossless ones hold the very samples of the WAV, and a
// format this libsndfile cannot write (MP3 without LAME) is refused with nothing written.
TEST(VzwavCommandLine, TheExtensionNamesTheFormat) {
    ScratchFolder scratch;
    putFile(scratch.path / "game.vz", {'V', 'Z', 'F', '0', 'A', 0, 0, 0, 0,    0,    0,    0,   0,
                                       0,   0,   0,   0,   0,   0, 0, 0, 0xF1, 0x00, 0x80, 0xC9});
    ASSERT_EQ(runTool(VZWAV_PATH, scratch.path, {"game.vz", "out.wav"}).exitStatus, 0);
    int wavFormat = 0;
    const std::vector<short> wav = soundSamples(scratch.path / "out.wav", wavFormat);
    // Unreadable files give an empty vector, and two empty vectors are equal. Without this check
    // the comparisons below could pass with no sound read at all.
    ASSERT_FALSE(wav.empty());
    EXPECT_EQ(wavFormat, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    // "out" has no extension and must become a WAV; "out.FLAC" shows that the case of the
    // extension does not matter.
    const struct {
        const char* name;
        int major;
    } lossless[] = {{"out", SF_FORMAT_WAV},
                    {"out.FLAC", SF_FORMAT_FLAC},
                    {"out.aiff", SF_FORMAT_AIFF},
                    {"out.au", SF_FORMAT_AU}};
    for (const auto& c : lossless) {
        const ToolRun run = runTool(VZWAV_PATH, scratch.path, {"game.vz", c.name});
        EXPECT_EQ(run.exitStatus, 0) << c.name << ": " << run.errors;
        int format = 0;
        // libsndfile scales every sample to 16 bits on reading, so formats that store them with
        // another sign or byte order still compare equal. This call also fills in format for the
        // next check.
        EXPECT_EQ(soundSamples(scratch.path / c.name, format), wav) << c.name;
        // The mask keeps the container alone; the sample encoding may differ from one format to
        // the next.
        EXPECT_EQ(format & SF_FORMAT_TYPEMASK, c.major) << c.name;
    }
    SF_INFO mp3{};
    mp3.samplerate = 22050;
    mp3.channels = 1;
    mp3.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const ToolRun run = runTool(VZWAV_PATH, scratch.path, {"game.vz", "out.mp3"});
    // Whether MP3 can be written depends on how libsndfile was built, so the test asks the library
    // and expects either a recording or a refusal. MP3 is lossy: the samples are only required to
    // be there, not to match the WAV.
    if (sf_format_check(&mp3)) {
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        int format = 0;
        EXPECT_FALSE(soundSamples(scratch.path / "out.mp3", format).empty());
        EXPECT_EQ(format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    } else {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.errors.find("out.mp3: cannot write a recording as .mp3"), std::string::npos)
            << run.errors;
        EXPECT_FALSE(fs::exists(scratch.path / "out.mp3"));
    }
}

} // namespace
