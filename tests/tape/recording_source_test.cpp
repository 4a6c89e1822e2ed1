// The one recording reader: what it says about files it cannot read, streams read once without
// waiting for a writer, and every channel of a recording.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "sound_file.h"
#include "tape/reader.h"
#include "tape/recording_source.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

const tape::TapeRecord HELLO = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 100, 7);

// The records the reader finds in the recording, read to its end in blocks.
std::vector<tape::FoundRecord> recordsIn(tape::Recording& recording) {
    tape::TapeReader reader = tape::newTapeReader(recording.sampleRate, recording.channels);
    while (tape::readInto(recording, reader, 4096) > 0) {
    }
    return tape::finishReading(reader);
}

// A WAV file of a few bytes: its header with sample rate 0, or with no samples.
std::vector<uint8_t> wavHeader(uint32_t rate, uint32_t dataBytes) {
    std::vector<uint8_t> bytes;
    auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    auto number = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    text("RIFF");
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2); // PCM
    number(1, 2); // mono
    number(rate, 4);
    number(rate, 4);
    number(1, 2);
    number(8, 2);
    text("data");
    number(dataBytes, 4);
    bytes.insert(bytes.end(), dataBytes, 128);
    return bytes;
}

struct OpenCase {
    const char* name;
    tape::RawSamples raw;
    std::string error; // empty: it opens
};

// Files each reader can say something of, and what it says.
const OpenCase OPEN_CASES[] = {
    {"missing.wav", tape::RawSamples::Never, "No such file or directory"},
    {"folder", tape::RawSamples::WhenUnknown, "is a directory, not a recording"},
    {"empty.wav", tape::RawSamples::WhenUnknown, "is empty"},
    {"empty.wav", tape::RawSamples::Always, "is empty"},
    {"text.wav", tape::RawSamples::Never, "is not a sound file (WAV, FLAC, AIFF and the like)"},
    {"text.wav", tape::RawSamples::WhenUnknown, ""},
    {"no-rate.wav", tape::RawSamples::Never,
     "is a damaged sound file, or one that gives no sample rate or channels"},
    {"no-samples.wav", tape::RawSamples::Never, "holds no samples"},
};

void putOpenCaseFiles(const fs::path& folder) {
    fs::create_directory(folder / "folder");
    putFile(folder / "empty.wav", {});
    putFile(folder / "text.wav", std::vector<uint8_t>(300, 'x'));
    putFile(folder / "no-rate.wav", wavHeader(0, 100));
    putFile(folder / "no-samples.wav", wavHeader(22050, 0));
}

// What opening the case's file said; empty when it opened as the case wants.
std::string openCaseDifference(const fs::path& folder, const OpenCase& c) {
    tape::Recording recording;
    std::string notice, error;
    const bool opened =
        tape::openRecording((folder / c.name).string(), c.raw, 22050, 0, recording, notice, error);
    const bool closedAgain = opened || recording.rawFile == -1;
    tape::closeRecording(recording);
    if (opened != c.error.empty() || error != c.error || !closedAgain)
        return std::string(c.name) + ": \"" + error + "\"" + (closedAgain ? "" : ", left open");
    return "";
}

TEST(RecordingSource, SaysWhatIsWrongWithAFile) {
    ScratchFolder scratch;
    putOpenCaseFiles(scratch.path);
    for (const OpenCase& c : OPEN_CASES)
        EXPECT_EQ(openCaseDifference(scratch.path, c), "") << c.name;
}

// Readers opening files side by side (vztape --jobs) each hear what is wrong with their own file,
// though libsndfile keeps the error of a failed open for the whole process.
TEST(RecordingSource, ReadersSideBySideEachHearTheirOwnFilesFault) {
    ScratchFolder scratch;
    putOpenCaseFiles(scratch.path);
    constexpr int READERS = 6, ROUNDS = 150;
    std::vector<std::string> firstDifference(READERS);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < READERS; ++reader) {
        readers.emplace_back([&, reader] {
            for (int round = 0; round < ROUNDS && firstDifference[reader].empty(); ++round) {
                const OpenCase& c = OPEN_CASES[(reader + round) % std::size(OPEN_CASES)];
                firstDifference[reader] = openCaseDifference(scratch.path, c);
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    for (int reader = 0; reader < READERS; ++reader)
        EXPECT_EQ(firstDifference[reader], "") << "reader " << reader;
}

// A FIFO nobody writes to opens at once and reads as empty; one written to is read as a stream,
// which cannot be measured in a first pass.
TEST(RecordingSource, AFifoIsReadOnceAndNeverWaitedFor) {
    ScratchFolder scratch;
    const fs::path fifo = scratch.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        tape::Recording recording;
        std::string notice, error;
        ASSERT_TRUE(
            tape::openRecording(fifo.string(), tape::RawSamples::Always, 22050, 0, recording, notice, error))
            << error;
        EXPECT_TRUE(recording.stream);
        EXPECT_EQ(tape::readBytes(recording, 100), 0);
        tape::closeRecording(recording);
        EXPECT_FALSE(tape::openRecording(fifo.string(), tape::RawSamples::WhenUnknown, 22050, 0, recording,
                                         notice, error));
        EXPECT_NE(error.find("a FIFO nobody writes to is empty"), std::string::npos) << error;
    }

    const fs::path wav = scratch.path / "tape.wav";
    ASSERT_TRUE(writeSoundFile(wav, cleanRecording({HELLO}, 22050), 22050, 1, "s16"));
    const std::vector<uint8_t> bytes = fileBytes(wav);
    // A reader of its own holds the FIFO open, so that the writer's open returns at once and the
    // recording's reader finds a writer there from its first read on.
    const int holder = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(holder, 0);
    ASSERT_GE(writer, 0);
    std::thread feed([&] {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(writer, bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        close(writer);
    });
    tape::Recording recording;
    std::string notice, error;
    const bool opened =
        tape::openRecording(fifo.string(), tape::RawSamples::Never, 22050, 0, recording, notice, error);
    EXPECT_TRUE(opened) << error;
    std::vector<tape::FoundRecord> found;
    if (opened) {
        EXPECT_TRUE(recording.stream);
        std::vector<tape::ChannelLevel> levels;
        EXPECT_FALSE(tape::measureChannels(recording, levels, error));
        EXPECT_NE(error.find("cannot be read twice"), std::string::npos) << error;
        found = recordsIn(recording);
    }
    tape::closeRecording(recording); // a writer still writing gets EPIPE and stops
    feed.join();
    close(holder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].decoded.record.data, HELLO.data);
}

// Raw 8-bit samples and an 8-bit WAV of the same bytes give the same values: 128 is the centre,
// 0 the lowest value and 255 one step below the highest.
TEST(RecordingSource, EightBitSamplesAreCentredOn128) {
    ScratchFolder scratch;
    const struct {
        uint8_t byte;
        float value;
    } rows[] = {{0, -1.0f},  {1, -127 / 128.0f}, {127, -1 / 128.0f},
                {128, 0.0f}, {129, 1 / 128.0f},  {255, 127 / 128.0f}};
    std::vector<uint8_t> bytes;
    for (const auto& row : rows)
        bytes.push_back(row.byte);
    putFile(scratch.path / "tape.pcm", bytes);
    std::vector<uint8_t> wav = wavHeader(22050, 0);
    wav.insert(wav.end(), bytes.begin(), bytes.end());
    wav[4] = static_cast<uint8_t>(36 + bytes.size()); // the RIFF and data sizes
    wav[40] = static_cast<uint8_t>(bytes.size());
    putFile(scratch.path / "tape.wav", wav);
    for (const char* name : {"tape.pcm", "tape.wav"}) {
        tape::Recording recording;
        std::string notice, error;
        ASSERT_TRUE(tape::openRecording((scratch.path / name).string(),
                                        name[5] == 'p' ? tape::RawSamples::Always : tape::RawSamples::Never,
                                        22050, 0, recording, notice, error))
            << error;
        ASSERT_EQ(tape::readFloats(recording, 100), static_cast<long>(bytes.size())) << name;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(recording.samples[i], rows[i].value) << name << ", byte " << int{rows[i].byte};
        tape::closeRecording(recording);
    }
}

// Of a recording with the signal on its third channel only, the reader reads that channel.
TEST(RecordingSource, TheSignalOnTheThirdOfThreeChannelsIsRead) {
    ScratchFolder scratch;
    const std::vector<float> mono = cleanRecording({HELLO}, 22050);
    std::vector<float> three;
    for (float v : mono)
        three.insert(three.end(), {0.0f, 0.01f, v});
    ASSERT_TRUE(writeSoundFile(scratch.path / "three.wav", three, 22050, 3, "s16"));
    tape::Recording recording;
    std::string notice, error;
    ASSERT_TRUE(
        tape::openRecording((scratch.path / "three.wav").string(), false, 22050, recording, notice, error))
        << error;
    EXPECT_EQ(recording.channels, 2);
    EXPECT_EQ(recording.picked.back(), 2) << "the strongest two channels include the third";
    const std::vector<tape::FoundRecord> found = recordsIn(recording);
    tape::closeRecording(recording);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].decoded.fault, tape::RecordFault::None);
    EXPECT_EQ(found[0].decoded.record.data, HELLO.data);
}

} // namespace
