// The pieces of datasift on their own: command line, number styles, names, periods, thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "command_line.h"
#include "console.h"
#include "output_files.h"
#include "run_binary.h"
#include "samples.h"
#include "session.h"
#include "synchronise.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

// Checks the parts of datasift one at a time by calling their functions directly, mostly with
// tables of inputs and wanted results. Console text goes to a string through capture, and
// recordings go through real files, since the sample source reads from a descriptor. The period
// reader is checked by hand-counted examples and then against referencePeriods, a plain loop that
// serves as the measure for long signals. Two of the output file tests change the file size limit
// and the SIGXFSZ handling of the whole process, so they put both back for the tests that follow.
struct CommandLineCase {
    const char* tail;
    // Not compared in the rows for the help text or a value error, where they are just filled with
    // 0.
    int trigamp, trigbit, skipnum, readnum;
    bool inverse, content;
    const char* fileName; // "" for the help text, "!" for a value error
};

// Halves round to the even number: 2.5 gives 2, 3.5 gives 4. A trigger or skip count of 0 or less,
// or one without digits, falls back to its default of 10 or 11. Range is checked after rounding:
// 32767.5 becomes 32768, too large for 16 bits and so a value error, while -32768.5 becomes
// -32768, which fits and then falls back to the default. The -r value is different: it goes up to
// 65535, and -1 is an error.
TEST(CommandLine, SettingsAndNameFromTheTail) {
    // A name without a full stop gets ".PCM", but one anywhere is enough to prevent that, even in
    // the folder, as in "A.B/tape". What is not taken as an option stays part of the name: a word
    // in capitals, an option at the very start of the tail, or the second of two equal options. A
    // question mark anywhere asks for the help text, as an empty tail does.
    const CommandLineCase cases[] = {
        {"tape", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape.wav", 10, 0, 11, 0, false, false, "tape.wav"},
        {"A.B/tape", 10, 0, 11, 0, false, false, "A.B/tape"},
        {"   tape.pcm   ", 10, 0, 11, 0, false, false, "tape.pcm"},
        {"tape -t:0", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:abc", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:-1", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -s:0", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -s:-5", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -b:-3", 10, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:2.5", 2, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:3.5", 4, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -b:12.5 -s:13.5", 10, 12, 14, 0, false, false, "tape.PCM"},
        {"tape -t:&H1F -b:&o17 -s:&Q7 -r:&B101", 31, 15, 7, 5, false, false, "tape.PCM"},
        {"tape -t:&hff", 255, 0, 11, 0, false, false, "tape.PCM"},
        {"tape -t:1e2 -b:.5e1 -s:2D1", 100, 5, 20, 0, false, false, "tape.PCM"},
        {"tape -t:12x -b:1e -s:+7", 12, 1, 7, 0, false, false, "tape.PCM"},
        {"tape -r:65535", 10, 0, 11, 65535, false, false, "tape.PCM"},
        {"tape.pcm -inverse -content", 10, 0, 11, 0, true, true, "tape.pcm"},
        {"tape.pcm -invXYZ", 10, 0, 11, 0, true, false, "tape.pcm"},
        {"tape.pcm -cx -inv", 10, 0, 11, 0, true, true, "tape.pcm"},
        {"tape.pcm -Inverse", 10, 0, 11, 0, false, false, "tape.pcm -Inverse"},
        {"tape -C", 10, 0, 11, 0, false, false, "tape -C.PCM"},
        {"-t:5 tape.pcm", 10, 0, 11, 0, false, false, "-t:5 tape.pcm"},
        {"tape.pcm -t:5 -t:6", 5, 0, 11, 0, false, false, "tape.pcm -t:6"},
        {"", 10, 0, 11, 0, false, false, ""},
        {"tape -t:5", 5, 0, 11, 0, false, false, "tape.PCM"},
        {"my?tape.pcm", 0, 0, 0, 0, false, false, ""},
        {"?", 0, 0, 0, 0, false, false, ""},
        {"tape -r:70000", 0, 0, 0, 0, false, false, "!"},
        {"tape -r:-1", 0, 0, 0, 0, false, false, "!"},
        {"tape -t:32767.5", 0, 0, 0, 0, false, false, "!"},
        {"tape -b:1e999", 0, 0, 0, 0, false, false, "!"},
        {"tape -s:-32768.5", 10, 0, 11, 0, false, false, "tape.PCM"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
        CommandLine line = parseCommandLine(c.tail);
        std::string wanted = c.fileName;
        // After a value error the name and settings are not looked at, so the row ends here.
        if (wanted == "!") {
            EXPECT_NE(line.valueError, "");
            continue;
        }
        EXPECT_EQ(line.valueError, "");
        if (wanted.empty()) {
            EXPECT_TRUE(line.showHelp);
            continue;
        }
        EXPECT_FALSE(line.showHelp);
        EXPECT_EQ(line.fileName, wanted);
        EXPECT_EQ(line.settings.trigamp, c.trigamp);
        EXPECT_EQ(line.settings.trigbit, c.trigbit);
        EXPECT_EQ(line.settings.skipnum, c.skipnum);
        EXPECT_EQ(line.settings.readnum, c.readnum);
        EXPECT_EQ(line.settings.inverse, c.inverse);
        EXPECT_EQ(line.settings.content, c.content);
    }
}

TEST(CommandLine, ExtractOptionCutsTheFirstOccurrence) {
    struct Case {
        const char* text;
        const char* word;
        const char* value;
        const char* rest;
    };
    // An option counts when a blank stands before it, so "-t:5 a" is left alone. The value runs to
    // the next blank, which is why "-inv" yields "erse" from "-inverse". The result is empty both
    // for a missing option and for one without a value; the text left over shows whether something
    // was cut.
    const Case cases[] = {
        {"a -t:5 b", "-t:", "5", "a b"},         {"a -t:5", "-t:", "5", "a"}, {"a -t:", "-t:", "", "a"},
        {"a -t:1 -t:2", "-t:", "1", "a -t:2"},   {"a", "-t:", "", "a"},       {"-t:5 a", "-t:", "", "-t:5 a"},
        {"a -inverse b", "-inv", "erse", "a b"},
    };
    for (const Case& c : cases) {
        // extractOption shortens the string it is given, so it needs a copy that can change.
        std::string text = c.text;
        EXPECT_EQ(extractOption(text, c.word), c.value) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    // The arguments are joined with single blanks, and blanks at the front are dropped.
    EXPECT_EQ(commandTailOf({"", " tape", "-t:5"}), "tape -t:5");
}

TEST(Console, NumberStyles) {
    // The printed style has a place for the sign in front and a blank behind; the inline style
    // leaves out the blank behind.
    EXPECT_EQ(printedNumber(12), " 12 ");
    EXPECT_EQ(printedNumber(0), " 0 ");
    EXPECT_EQ(printedNumber(-3), "-3 ");
    EXPECT_EQ(inlineNumber(49920), " 49920");
    EXPECT_EQ(inlineNumber(-7), "-7");
    // The value is in thousandths, and zeros at the end of the fraction go, with the point too
    // when nothing follows it: 12240 is 12.24 and 12000 is 12.
    EXPECT_EQ(printedThousandths(12240), " 12.24 ");
    EXPECT_EQ(printedThousandths(12500), " 12.5 ");
    EXPECT_EQ(printedThousandths(12000), " 12 ");
    EXPECT_EQ(printedThousandths(12001), " 12.001 ");
    EXPECT_EQ(hexNumber(0), "0");
    EXPECT_EQ(hexNumber(0x105), "105");
    EXPECT_EQ(hexNumber(0xFFFF), "FFFF");
    EXPECT_EQ(hexNumber(0xF2), "F2");
}

TEST(Console, ColumnTrackingAndTerminalOnlySequences) {
    std::string text;
    Console console{.capture = &text};
    print(console, "Filetyp: ");
    endLineIfNeeded(console);
    // The first call has already ended the line, so this one must add nothing.
    endLineIfNeeded(console);
    // Without a terminal, cursor calls leave no bytes in the text, and tape text passes through
    // unchanged, escape character included.
    cursorOn(console);
    moveToColumn(console, 79);
    printTapeText(console, std::string("A\x1b[2J", 5));
    EXPECT_EQ(text, "Filetyp: \nA\x1b[2J");

    text.clear();
    // A new Console also clears the column and cursor state left by the first half.
    console = Console{.capture = &text, .isTerminal = true};
    cursorOff(console);
    // On a terminal, control bytes from the tape must not act as commands: the escape character,
    // 7F and the bytes from 80 up each become a full stop. The string literal is split before "1m"
    // because the 1 would otherwise be read as a further digit of the hex escape.
    printTapeText(console, std::string("A\x1b[2J\x7f\x9b\xc2\x9b"
                                       "1m",
                                       11));
    moveToColumn(console, 79);
    EXPECT_EQ(text, "\x1b[?25lA.[2J....1m\x1b[79G");
    EXPECT_TRUE(console.cursorHidden);
    // Console counts columns from 0 and the terminal sequence counts from 1, so column 79 is kept
    // as 78.
    EXPECT_EQ(console.column, 78);
}

TEST(OutputFiles, Names) {
    struct Case {
        const char* input;
        const char* extension;
        const char* output;
    };
    // Only what follows the last full stop of the file part is replaced, so "GAME.OLD.PCM" keeps
    // "OLD". The folder part ends at a slash of either kind, and the extension may be given with
    // or without its full stop.
    const Case cases[] = {
        {"C:\\TAPES\\GAME.PCM", "RAW", "C:\\TAPES\\GAME.RAW"},
        {"C:\\TAPES\\GAME.PCM", "VZ", "C:\\TAPES\\GAME.VZ"},
        {"GAME.OLD.PCM", "RAW", "GAME.OLD.RAW"},
        {"A.B\\GAME.PCM", "VZ", "A.B\\GAME.VZ"},
        {"A.B\\GAME", "RAW", "A.B\\GAME.RAW"},
        {"rec.d/tape", "RAW", "rec.d/tape.RAW"},
        {"D:tape.wav", ".VZ", "D:tape.VZ"},
        // The ":" of a drive ends the directory part: the full stop before it is no extension.
        {"A.B:GAME", "RAW", "A.B:GAME.RAW"},
        {"D.1:tape.wav", "VZ", "D.1:tape.VZ"},
        {"tape", "RAW", "tape.RAW"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputNameFor(c.input, c.extension), c.output) << c.input << " + " << c.extension;

    EXPECT_EQ(cleanedTapeName("HELLO WORLD"), "HELLO_WORLD");
    // Eleven characters, the blank among them, each turn into one underscore; letters and the
    // hyphen stay.
    EXPECT_EQ(cleanedTapeName(" .+*\\/:?<>\"x-"), "___________x-");
    EXPECT_EQ(cleanedTapeName(""), "NONAME");
}

// A write that fails after part of the buffer went out (here a file size limit, raised again
// before the close) leaves the rest to be written later, not the whole buffer a second time.
TEST(OutputFiles, FailedWriteResumesWhereTheFileStopped) {
    ScratchFolder scratch;
    const fs::path path = scratch.path / "out.bin";
    std::vector<uint8_t> bytes(6000);
    // The second term makes blocks of 256 bytes differ: without it byte 256 would be 0 like byte
    // 0, and a block written in the wrong place could go unnoticed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with EFBIG, which
    // the test can then see.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    auto file = std::make_unique<OutputFile>();
    ASSERT_TRUE(createOutput(*file, path.string()));
    // Only the soft limit is lowered. The hard limit stays, as an ordinary process could not raise
    // it again.
    rlimit small{1000, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_FALSE(appendBytes(*file, bytes.data(), bytes.size()));
    EXPECT_EQ(file->error, EFBIG);
    // The system writes as much as the limit allows before it refuses, so the first 1000 bytes are
    // already in the file.
    EXPECT_EQ(fs::file_size(path), 1000u);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, previousHandler);
    // What appendBytes had not taken yet is the caller's; the file gets exactly what it took.
    std::size_t taken = 1000 + file->used;
    // This writes out what is still buffered, so taken had to be worked out from used before the
    // call.
    EXPECT_TRUE(closeOutput(*file));
    EXPECT_EQ(firstDifference(fileBytes(path),
                              std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(taken))),
              "");
}

// A full disk (here a file size limit of 0): the file the run made holds nothing and goes; a file
// that was there before keeps its place.
TEST(OutputFiles, AFileMadeAndNotFinishedIsRemoved) {
    ScratchFolder scratch("output_files");
    putFile(scratch.path / "old.bin", {1, 2, 3});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    for (const char* name : {"new.bin", "old.bin"}) {
        auto file = std::make_unique<OutputFile>();
        ASSERT_TRUE(createOutput(*file, (scratch.path / name).string()));
        rlimit none{0, saved.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        // The byte only goes into the buffer, so the limit of 0 does not show until closeOutput
        // tries to write it.
        EXPECT_TRUE(appendByte(*file, 7)) << "buffered";
        EXPECT_FALSE(closeOutput(*file)) << name;
        // The limit has to be back before the next turn, which sets up its own file first.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(file->error, EFBIG) << name;
    }
    signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(fs::exists(scratch.path / "new.bin"));
    EXPECT_TRUE(fs::exists(scratch.path / "old.bin"));
}

TEST(OutputFiles, VzHeaderKeepsTheRawNameCutTo17) {
    // The 22 bytes are 4 for the mark, 17 for the name filled up with zeros, and the type at index
    // 21.
    auto hello = vzHeaderStart("HELLO", 0xF0);
    const uint8_t wanted[22] = {'V', 'Z', 'F', 'O', 'H', 'E', 'L', 'L', 'O', 0, 0,
                                0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0xF0};
    EXPECT_EQ(firstDifference({hello.begin(), hello.end()}, {wanted, wanted + 22}), "");
    // Of the 20 letters the first 17 fit, up to Q, with no zero after them, and the type keeps its
    // place.
    auto longName = vzHeaderStart("ABCDEFGHIJKLMNOPQRST", 0xF1);
    EXPECT_EQ(std::string(longName.begin() + 4, longName.begin() + 21), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(longName[21], 0xF1);
}

TEST(Synchronise, InterimThresholdRoundsHalvesToEven) {
    // 625 / 50 is 12.5 and goes down to 12, while 675 / 50 is 13.5 and goes up to 14; 626 is just
    // past the half and gives 13.
    const std::pair<int32_t, int32_t> cases[] = {{612, 12}, {625, 12}, {675, 14},
                                                 {575, 12}, {626, 13}, {600, 12}};
    for (auto [sum, wanted] : cases)
        EXPECT_EQ(averageOfFifty(sum), wanted) << "sum " << sum;
}

// A recording in a file of its own, opened for reading.
struct RecordingFile {
    ScratchFolder scratch;
    // The sample source reads through this descriptor, so a RecordingFile has to live as long as
    // the source that uses it.
    int fd = -1;
    explicit RecordingFile(const std::vector<uint8_t>& bytes) {
        putFile(scratch.path / "r.pcm", bytes);
        fd = open((scratch.path / "r.pcm").c_str(), O_RDONLY);
    }
    ~RecordingFile() { close(fd); }
};

TEST(Samples, PeriodsPositionsAndTheEnd) {
    std::vector<uint8_t> bytes = {200, 200, 50, 50, 50, 200, 128, 50, 129, 200};
    RecordingFile file(bytes);
    SampleSource source;
    startSampleSource(source, file.fd, RunSettings{});
    // s = 256 - v: 200 -> 56, 50 -> 206. The first period reads up to the first 50 (s >= 138),
    // then on to the next 200 (s <= 118).
    EXPECT_EQ(measurePeriod(source), 6);
    EXPECT_EQ(samplePosition(source), 6);
    EXPECT_EQ(lastSample(source), 56);
    // From the seventh sample on, s is 128, 206, 127 and 56. 206 passes the upper level; 127 is
    // still above 118, so the period ends at 56, after 4 samples.
    EXPECT_EQ(measurePeriod(source), 4);
    // The second period used up the last sample, so nothing is left to read.
    EXPECT_EQ(measurePeriod(source), -1);
    EXPECT_EQ(source.state, SourceState::EndOfInput);
}

TEST(Samples, InverseLongPeriodsAndNoPeriodAtAll) {
    std::vector<uint8_t> longWave(40000, 50);
    longWave.push_back(200);
    longWave.push_back(50);
    {
        RecordingFile file(longWave);
        SampleSource source;
        RunSettings settings;
        settings.inverse = true;
        startSampleSource(source, file.fd, settings);
        // With inverse, s = v: up to 200, then down to the 50 after it.
        EXPECT_EQ(measurePeriod(source), LONGEST_PERIOD); // 40002 samples
        // The length is capped, but the position still counts every sample read.
        EXPECT_EQ(samplePosition(source), 40002);
    }
    std::vector<uint8_t> square;
    for (int i = 0; i < 1000; ++i)
        square.push_back(i % 2 ? 0 : 255);
    for (bool inverse : {false, true}) {
        RecordingFile file(square);
        SampleSource source;
        RunSettings settings;
        // A trigger of 128 puts the levels at 256 and 0. Normal samples are 256 - v, from 1 to
        // 256, and never get down to 0; inverse ones run from 0 to 255 and never get up to 256.
        settings.trigamp = 128;
        settings.inverse = inverse;
        startSampleSource(source, file.fd, settings);
        EXPECT_EQ(measurePeriod(source), -1) << "inverse " << inverse;
        EXPECT_EQ(samplePosition(source), 1000);
    }
}

// The periods as the plain sample-by-sample loop finds them: up to the upper level, then down to
// the lower level, starting from a last sample of 0.
std::vector<std::pair<int32_t, int64_t>> referencePeriods(const std::vector<uint8_t>& bytes, int trigamp,
                                                          bool inverse) {
    std::vector<std::pair<int32_t, int64_t>> periods;
    std::size_t position = 0;
    // The last sample carries over from one period to the next, so a period starts at the low
    // value that ended the one before.
    int last = 0;
    auto next = [&](int& value) {
        if (position == bytes.size()) return false;
        uint8_t v = bytes[position++];
        // A byte of 0 becomes 256, which does not fit into a byte, so the value has to be an int.
        value = inverse ? v : 256 - v;
        return true;
    };
    for (;;) {
        std::size_t start = position;
        bool more = true;
        while (more && last < 128 + trigamp)
            more = next(last);
        while (more && last > 128 - trigamp)
            more = next(last);
        // A period that the end of the recording breaks off is not counted, just as measurePeriod
        // returns -1 for it.
        if (!more) return periods;
        periods.emplace_back(static_cast<int32_t>(std::min<std::size_t>(position - start, LONGEST_PERIOD)),
                             static_cast<int64_t>(position));
    }
}

TEST(Samples, PeriodsAgreeWithTheSampleBySampleLoop) {
    // A wandering signal with steps of every size, long enough to cross several chunks.
    std::vector<uint8_t> bytes;
    uint32_t seed = 7;
    int value = 128;
    for (int i = 0; i < 150000; ++i) {
        // The fixed seed and the wrapping 32-bit arithmetic give the same signal in every run.
        seed = seed * 1103515245u + 12345u;
        int step = static_cast<int>((seed >> 16) % 97) - 48;
        // In every third block of 5000 samples the steps grow from at most 48 to at most 192, so
        // the signal often jumps across both levels at once.
        if ((i / 5000) % 3 == 2) step *= 4;
        value = std::clamp(value + step, 0, 255);
        bytes.push_back(static_cast<uint8_t>(value));
    }
    bytes.insert(bytes.end(), 40000, 0); // one very long stretch
    // In the normal phase zeros are high and 255 is low, so this sample ends the long stretch and
    // completes a period of at least 40000 samples, which tests the cap.
    bytes.push_back(255);
    // 127 is the largest trigger that can complete a period, with levels at 255 and 1; with 128
    // both lists must be empty.
    for (int trigamp : {1, 10, 60, 127, 128}) {
        for (bool inverse : {false, true}) {
            RecordingFile file(bytes);
            auto source = std::make_unique<SampleSource>();
            RunSettings settings;
            settings.trigamp = static_cast<int16_t>(trigamp);
            settings.inverse = inverse;
            startSampleSource(*source, file.fd, settings);
            std::vector<std::pair<int32_t, int64_t>> got;
            for (int32_t length; (length = measurePeriod(*source)) >= 0;)
                got.emplace_back(length, samplePosition(*source));
            auto wanted = referencePeriods(bytes, trigamp, inverse);
            // Equal sizes have to be certain before the loop below uses one index for both lists.
            ASSERT_EQ(got.size(), wanted.size()) << "trigamp " << trigamp << " inverse " << inverse;
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i], wanted[i])
                    << "period " << i << " (length, end), trigamp " << trigamp << " inverse " << inverse;
            }
        }
    }
}

TEST(Samples, EveryScannerFindsTheSamePeriods) {
    // A wandering signal, a stretch flipping every sample (many period ends in a word) and quiet.
    std::vector<uint8_t> bytes;
    uint32_t seed = 11;
    int value = 128;
    for (int i = 0; i < 70000; ++i) {
        seed = seed * 1103515245u + 12345u;
        value = std::clamp(value + static_cast<int>((seed >> 16) % 129) - 64, 0, 255);
        bytes.push_back(static_cast<uint8_t>(value));
    }
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(i % 2 == 0 ? 0 : 255);
    // 128 lies between the levels in either phase, so no period can end here. With inverse, the 0
    // that follows ends one of 33002 samples: a 255, the quiet and that 0.
    bytes.insert(bytes.end(), 33000, 128);
    bytes.push_back(0);
    const int fastest = static_cast<int>(fastestPeriodScanner());
    for (int scanner = 0; scanner <= fastest; ++scanner) {
        for (int trigamp : {1, 10, 127, 128}) {
            for (bool inverse : {false, true}) {
                RecordingFile file(bytes);
                auto source = std::make_unique<SampleSource>();
                RunSettings settings;
                settings.trigamp = static_cast<int16_t>(trigamp);
                settings.inverse = inverse;
                startSampleSource(*source, file.fd, settings);
                // Set after startSampleSource, so that its setup cannot replace the choice, and
                // before the first period is measured.
                source->scanner = static_cast<PeriodScanner>(scanner);
                std::vector<std::pair<int32_t, int64_t>> got;
                for (int32_t length; (length = measurePeriod(*source)) >= 0;)
                    got.emplace_back(length, samplePosition(*source));
                auto wanted = referencePeriods(bytes, trigamp, inverse);
                // With all four ends given, mismatch stops at the end of the shorter list, so the
                // lists are equal only if both ends are reached. The message checks for those ends
                // before it looks at a period.
                auto differ = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
                EXPECT_TRUE(differ.first == got.end() && differ.second == wanted.end())
                    << "scanner " << scanner << " trigamp " << trigamp << " inverse " << inverse
                    << ": period " << differ.first - got.begin() << " of " << got.size()
                    << " (length, end) is "
                    << (differ.first == got.end() ? "missing"
                                                  : std::to_string(differ.first->first) + ", " +
                                                        std::to_string(differ.first->second))
                    << ", wanted "
                    << (differ.second == wanted.end() ? "none"
                                                      : std::to_string(differ.second->first) + ", " +
                                                            std::to_string(differ.second->second))
                    << " of " << wanted.size();
            }
        }
    }
}

TEST(Synchronise, DefiniteThresholdFromTheLeader) {
    struct Case {
        int shortPeriod, longPeriod;
        const char* lines;
    };
    // The threshold is the middle of the two lengths with the half dropped: (9 + 20) / 2 gives 14.
    // The long period of 300 counts as 255, so the second case gives (200 + 255) / 2, or 227.
    const Case cases[] = {
        {9, 20,
         "Maximum length of sync bit: 9 \nMinimum length of 0-bit: 20 \nDefinite bit threshold: 14 \n\n"},
        {200, 300,
         "Maximum length of sync bit: 200 \nMinimum length of 0-bit: 255 \nDefinite bit threshold: 227 \n\n"},
    };
    for (const Case& c : cases) {
        RecordOnTape record;
        record.leaderBytes = 130;
        RecordingFile file(
            makeRecording(record, SignalShape{.shortPeriod = c.shortPeriod, .longPeriod = c.longPeriod}));
        std::string text;
        Console console{.capture = &text};
        auto session = std::make_unique<Session>();
        session->console = &console;
        startSampleSource(session->source, file.fd, session->settings);
        ASSERT_TRUE(synchronise(*session));
        // Searched for rather than compared as a whole, as synchronise may print other lines
        // around these.
        EXPECT_NE(text.find(c.lines), std::string::npos) << "got:\n"
                                                         << text << "wanted the lines:\n"
                                                         << c.lines;
    }
}

} // namespace
