// vztape's command line, exit statuses and files, as a user meets them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "child_process.h"
#include "sound_file.h"
#include "tape/encoder.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// The tests below share this record. Its 100 bytes from 0x7AE9 end at 0x7AE9 + 0x64 = 0x7B4D, so
// the end address that a list line shows is one past the last byte.
const tape::TapeRecord HELLO = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 100, 7);

// Puts the records one after another in a single recording. The rate 22050 has to agree in all
// three calls, since the samples are made for it and the file declares it. ASSERT_TRUE needs a
// void function, and when it fails it leaves only this helper, not the calling test.
void writeTape(const fs::path& path, const std::vector<tape::TapeRecord>& records,
               const tape::TapeDamage& damage = {.gain = 0.7}) {
    const tape::DamagedRecording recording = tape::applyDamage(cleanRecording(records, 22050), 22050, damage);
    ASSERT_TRUE(writeSoundFile(path, recording.samples, 22050, recording.channels, "u8"));
}

// The cases run in turn in one folder, and those that read tape.wav to the end use --list. A new
// case that decodes it without --list would leave HELLO.vz behind and fail the check after the
// loop.
TEST(VztapeCommandLine, StatusForEveryKindOfRun) {
    ScratchFolder scratch;
    writeTape(scratch.path / "tape.wav", {HELLO});
    // 128 is the middle of the unsigned 8-bit range, so this is a flat signal: about 2.3 s at
    // 22050 Hz, 6.25 s at 8000 Hz.
    putFile(scratch.path / "silence.raw", std::vector<uint8_t>(50000, 128));
    fs::create_directory(scratch.path / "folder");
    struct Case {
        std::vector<std::string> arguments;
        // 0 is success, 1 a wrong command line, 2 a recording that cannot be read, 3 no record
        // found. The tests further down add 4 for a damaged record and 5 for a failed write.
        int status;
        std::string message; // part of stderr
    };
    // The rates 3999 and 192001 lie one step outside the accepted range, and 0 jobs one below it.
    // Values are given both after '=' and as the next argument, so both forms are covered.
    const Case cases[] = {
        {{"--list", "tape.wav"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{}, 1, "no recording given"},
        {{"a.wav", "b.wav"}, 2, "b.wav: No such file or directory"},
        {{"--report", "r", "tape.wav", "tape.wav"}, 1, "--report takes one recording"},
        {{"--jobs=0", "tape.wav"}, 1, "--jobs needs a whole number from 1 to 256, not '0'"},
        {{"--bogus", "tape.wav"}, 1, "unknown option --bogus"},
        {{"--rate=3999", "--raw", "silence.raw"}, 1, "from 4000 to 192000"},
        {{"--rate", "192001", "--raw", "silence.raw"}, 1, "from 4000 to 192000"},
        {{"tape.wav", "-o"}, 1, "-o needs a value"},
        {{"--list", "-o", "listed", "tape.wav"},
         1,
         "--list writes nothing, so it cannot go with --output (-o)"},
        {{"missing.wav"}, 2, "missing.wav: No such file or directory"},
        {{"folder"}, 3, "folder: no sound file in it"},
        {{"--raw", "--rate=8000", "silence.raw", "-o", "nothing"}, 3, "no record found"},
        {{"silence.raw"}, 3, "reading it as raw 8-bit unsigned samples at 22050 Hz"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += a + " ";
        SCOPED_TRACE(label);
        const ToolRun run = runTool(VZTAPE_PATH, scratch.path, c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(fs::exists(scratch.path / "HELLO.vz")) << "--list writes nothing";
    EXPECT_FALSE(fs::exists(scratch.path / "listed"));
    EXPECT_FALSE(fs::exists(scratch.path / "nothing")) << "no folder made when nothing is written";
}

TEST(VztapeCommandLine, ListLineNamesEverything) {
    ScratchFolder scratch;
    writeTape(scratch.path / "tape.wav", {HELLO});
    // regex_match has to match the whole output, so a second line or a summary would fail here.
    // The option also comes after the file name, which must work too.
    const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--list"});
    // The leader starts at 0.5 s; the reader places a record where it has seen its leader.
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("  1     0\\.5[0-9] s  \"HELLO\"             BASIC 7AE9-7B4D    100  ok\n")))
        << run.out;
}

// Two records of one name get numbered files; an existing file is kept unless --force; the
// recording itself is never replaced, even when it has a record's file name.
TEST(VztapeFiles, NeverReplacesWhatExists) {
    ScratchFolder scratch;
    // Same name, but another type, address and length, so the two VZ files differ and a swap would
    // show.
    const tape::TapeRecord again = madeUpRecord("HELLO", tape::TYPE_MACHINE_CODE, 0x8000, 50, 8);
    writeTape(scratch.path / "HELLO.vz", {HELLO, again});
    const std::vector<uint8_t> recording = fileBytes(scratch.path / "HELLO.vz");
    putFile(scratch.path / "HELLO_1.vz", {'o', 'l', 'd'});

    // HELLO.vz is the recording and HELLO_1.vz is taken, so the two records move on to _2 and _3.
    ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"HELLO.vz"});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(fileBytes(scratch.path / "HELLO.vz"), recording);
    EXPECT_EQ(fileBytes(scratch.path / "HELLO_1.vz"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(fileBytes(scratch.path / "HELLO_2.vz"), tape::vzFileFromRecord(HELLO));
    EXPECT_EQ(fileBytes(scratch.path / "HELLO_3.vz"), tape::vzFileFromRecord(again));

    // --force frees HELLO_1.vz and HELLO_2.vz but not the recording. The second record must still
    // not land on the file the first has just got, so it takes _2, where the earlier run had put
    // HELLO.
    run = runTool(VZTAPE_PATH, scratch.path, {"--force", "HELLO.vz"});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(fileBytes(scratch.path / "HELLO.vz"), recording);
    EXPECT_EQ(fileBytes(scratch.path / "HELLO_1.vz"), tape::vzFileFromRecord(HELLO));
    EXPECT_EQ(fileBytes(scratch.path / "HELLO_2.vz"), tape::vzFileFromRecord(again));
}

// A dropout inside the second record: the first is written, the second reported with where it
// was lost, written only with --keep-damaged and under a name that says so.
TEST(VztapeFiles, DamagedRecordOnlyOnRequest) {
    ScratchFolder scratch;
    const tape::TapeRecord second = madeUpRecord("SECOND", tape::TYPE_MACHINE_CODE, 0x8000, 300, 9);
    // The first record ends at about 3.8 s; the second one's data start at about 6.1 s and run
    // for 4 s.
    writeTape(scratch.path / "tape.wav", {HELLO, second},
              {.dropoutAt = 7.0, .dropoutLength = 0.1, .gain = 0.7});
    // The dropout at 7.0 s comes about 0.9 s into 4 s of data, so roughly 67 of the 300 bytes
    // precede it. One damaged record is enough for status 4, though HELLO is written.
    ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav"});
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_EQ(fileBytes(scratch.path / "HELLO.vz"), tape::vzFileFromRecord(HELLO));
    EXPECT_FALSE(fs::exists(scratch.path / "SECOND.vz"));
    EXPECT_NE(run.out.find("\"SECOND\"            MC    8000-812C    300  damaged: signal lost at 7.0"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(" s in the data, after "), std::string::npos) << run.out;

    // The report draws where the second record's reading stopped, and nothing of the first.
    run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--list", "--report", "report"});
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_TRUE(fs::exists(scratch.path / "report" / "record-2-stop.png"));
    // Only pictures are counted, so the report may hold other files. With record-2-stop.png
    // present, a count of one means there is none for the first record.
    std::size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path / "report"))
        pictures += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(pictures, 1u);

    run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--keep-damaged", "-o", "kept"});
    EXPECT_EQ(run.exitStatus, 4);
    const std::vector<uint8_t> kept = fileBytes(scratch.path / "kept" / "SECOND-damaged.vz");
    // The first 24 bytes are the VZ header, so a longer file holds some data. This is an ASSERT
    // because end() - 1 below needs a file that is not empty.
    ASSERT_GT(kept.size(), 24u);
    EXPECT_LT(kept.size(), 24u + 300u);
    const std::vector<uint8_t> whole = tape::vzFileFromRecord(second);
    // The last byte is left out of the comparison, since the dropout may have spoilt it.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end() - 1, whole.begin()))
        << "what was read before the dropout comes out right";
}

TEST(VztapeFiles, FailedWritesAreReported) {
    ScratchFolder scratch;
    writeTape(scratch.path / "tape.wav", {HELLO});
    // Every write to /dev/full fails as if the disk were full. With --list the lines on standard
    // output are the whole result, so losing them has to change the status.
    ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--list"}, 60, "/dev/full");
    EXPECT_EQ(run.exitStatus, 5);
    EXPECT_NE(run.errors.find("standard output"), std::string::npos) << run.errors;
    // A plain file stands where -o wants a folder.
    putFile(scratch.path / "file", {1});
    run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "file"});
    EXPECT_EQ(run.exitStatus, 5);
    EXPECT_NE(run.errors.find("file: cannot make this folder"), std::string::npos) << run.errors;
}

// Raw 8-bit samples at any rate, with --raw and --rate.
TEST(VztapeFiles, RawSamples) {
    ScratchFolder scratch;
    // The signal is made at half of 22050 Hz, the rate taken for raw samples when none is given,
    // so a --rate that was ignored would put every period off by a factor of two. The timing and
    // the option must name the same rate.
    const tape::SignalTiming timing = tape::vzTiming(11025);
    tape::Signal signal;
    tape::appendSilence(signal, 1000);
    tape::appendRecord(signal, tape::recordBytes(HELLO), timing);
    tape::appendSilence(signal, 1000);
    putFile(scratch.path / "tape.pcm", tape::unsignedSamples(signal.samples, 90));
    const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"--raw", "--rate=11025", "tape.pcm"});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(fileBytes(scratch.path / "HELLO.vz"), tape::vzFileFromRecord(HELLO));
}

} // namespace

// Each record's line goes out as soon as its file is written, so that a run stopped before the
// end (Ctrl-C, with stdout a file or a pipe) keeps the lines of what it wrote: a stream whose
// writer is still there shows the first record's line before its end comes.
TEST(VztapeFiles, ALineGoesOutAsItsRecordIsWritten) {
    ScratchFolder scratch;
    const fs::path fifo = scratch.path / "tape.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing from the start, so that vztape never meets a FIFO without a writer.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The record, and silence enough to fill the reader's block after it.
    std::vector<float> recording = cleanRecording({HELLO}, 22050);
    recording.resize(recording.size() + 3 * 22050, 0.0f);
    const std::vector<uint8_t> samples = tape::unsignedSamples(recording, 90);
    const int lines =
        open((scratch.path / "lines.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(lines, 0);
    ChildSetup setup;
    setup.argv = {VZTAPE_PATH, "--raw", "tape.fifo", "-o", "out"};
    setup.workingDirectory = scratch.path.string();
    setup.outputFd = lines;
    RunningChild child = startChild(setup);
    close(lines);
    ChildStopper stopper{child};
    ASSERT_EQ(write(writer, samples.data(), samples.size()), static_cast<ssize_t>(samples.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_TIMEOUT_SECONDS);
    std::string shown;
    while (shown.find("-> out/HELLO.vz\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = readWholeFile((scratch.path / "lines.txt").string());
    }
    EXPECT_NE(shown.find("  1 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("ok  -> out/HELLO.vz\n"), std::string::npos) << shown;
    close(writer);
    EXPECT_EQ(waitForChild(child, RUN_TIMEOUT_SECONDS), 0);
    EXPECT_EQ(readWholeFile((scratch.path / "lines.txt").string()), shown);
}

// A file that cannot be written is named once, and the record is not tried again under another
// name: here every file stops at 110 bytes, more than the lines take and less than the record's.
TEST(VztapeFiles, AFailedFileIsNamedOnce) {
    ScratchFolder scratch;
    writeTape(scratch.path / "tape.wav", {HELLO});
    ChildSetup setup;
    setup.argv = {VZTAPE_PATH, "tape.wav", "-o", "out"};
    setup.workingDirectory = scratch.path.string();
    setup.inChild = [] {
        const rlimit limit{110, 110};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
    };
    const ChildResult run = runChild(setup, RUN_TIMEOUT_SECONDS);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.errors.find("vztape: out/HELLO.vz: File too large\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("HELLO"), run.errors.rfind("HELLO")) << run.errors;
    EXPECT_FALSE(fs::exists(scratch.path / "out" / "HELLO.vz"));
    EXPECT_FALSE(fs::exists(scratch.path / "out" / "HELLO_1.vz"));
}
