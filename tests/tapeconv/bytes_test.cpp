// Tape bytes: the fast path that reads a byte from the period ends of a chunk at once agrees with
// reading it period by period wherever the chunk ends, and a tape name is kept within its bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "record.h"
#include "run_binary.h"
#include "samples.h"
#include "session.h"
#include "synchronise.h"
#include "tape_generator.h"

namespace {

// A byte read cell by cell as the tape format defines it: a short start period, then a long period
// for 0 or a short one and one more period for 1. -1 at the end of the recording or at a cell
// without its start period.
int byteCellByCell(SampleSource& source) {
    int value = 0;
    for (int cell = 0; cell < 8; ++cell) {
        if (readPeriodBit(source) != 1) return -1;
        int bit = readPeriodBit(source);
        if (bit < 0 || (bit == 1 && measurePeriod(source) < 0)) return -1;
        value = value << 1 | bit;
    }
    return value;
}

struct Synchronised {
    ScratchFolder scratch;
    std::string text;
    Console console{.capture = &text};
    std::unique_ptr<Session> session = std::make_unique<Session>();
    int fd = -1;

    explicit Synchronised(const std::vector<uint8_t>& recording) {
        putFile(scratch.path / "r.pcm", recording);
        fd = open((scratch.path / "r.pcm").c_str(), O_RDONLY);
        session->console = &console;
        session->writesFiles = false;
        startSampleSource(session->source, fd, session->settings);
    }
    ~Synchronised() { close(fd); }
};

TEST(Bytes, FastPathAgreesWithCellByCellReadingAtEveryChunkEnd) {
    // Data of every value, so bytes have 16 to 24 periods; every byte is 192 samples long here,
    // so shifting the recording by 0 to 191 samples puts every point of a byte at the chunk ends.
    RecordOnTape record{.data = {}};
    for (int i = 0; i < 400; ++i)
        record.data.push_back(static_cast<uint8_t>(i * 37));
    const std::vector<uint8_t> recording = makeRecording(record, SignalShape{});
    ASSERT_GT(recording.size(), 3 * SAMPLE_CHUNK_SIZE);
    for (std::size_t shift = 0; shift < 192; ++shift) {
        SCOPED_TRACE("shifted by " + std::to_string(shift) + " samples");
        std::vector<uint8_t> shifted(shift, 128);
        shifted.insert(shifted.end(), recording.begin(), recording.end());
        Synchronised fast(shifted), cellByCell(shifted);
        ASSERT_TRUE(synchronise(*fast.session));
        ASSERT_TRUE(synchronise(*cellByCell.session));
        std::size_t bytes = 0;
        for (;; ++bytes) {
            int got = readTapeByte(*fast.session);
            int wanted = byteCellByCell(cellByCell.session->source);
            ASSERT_EQ(got, wanted) << "byte " << bytes;
            ASSERT_EQ(samplePosition(fast.session->source), samplePosition(cellByCell.session->source))
                << "byte " << bytes;
            if (got < 0) break;
        }
        EXPECT_GT(bytes, record.data.size()) << "the record was not read to its end";
    }
}

TEST(Bytes, TapeNameKeptToItsBound) {
    RecordOnTape record{.name = std::string(TAPE_NAME_KEPT + 5000, 'N')};
    Synchronised run(makeRecording(record, SignalShape{}));
    ASSERT_TRUE(decodeRecording(*run.session, run.fd, "")) << run.text.substr(0, 2000);
    EXPECT_EQ(run.session->record.tapeName, std::string(TAPE_NAME_KEPT, 'N'));
}

} // namespace
