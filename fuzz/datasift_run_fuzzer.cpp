// Whole DATASIFT runs, from the command line to the closed output files, in a private temporary
// folder that the run's files are cleared from after each input. The run works in that folder
// (the program file goes to the working directory); libFuzzer itself works in the one it started
// in, so that its file arguments keep their meaning.
//
// Input: a flag byte, four option values, four recording values, then the payload.
//   flags bit 0 -inverse (the recording is made inverted to match), bit 1 -c, bits 2-5 give -t:,
//   -b:, -s:, -r: their value byte; bits 6-7 say what the payload is:
//     0  the samples themselves;
//     1  tape bytes after a leader of 0x80 bytes;
//     2  tape bytes after the leader and the five 0xFE;
//     3  a record: type, name length, name, start address, data. It is recorded in full, with its
//        checksum and, when the leader value has its top bit, the VZ's pause before the
//        addresses, so with no option but -inverse and -c and a clear signal it must decode to
//        exactly its VZ file.
//   The recording values give the short cycle (whole samples in the low nibble, sixteenths in the
//   high one), the long cycle, the amplitude and the leader.
// Every run must end with one of the documented statuses.
#include "console.h"
#include "ending.h"
#include "run.h"

#include "fuzz/record_input.h"
#include "tape/cassette_format.h"
#include "tape/encoder.h"
#include "tape/record_bytes.h"
#include "tape/vz_file.h"

#include "format/vz_program_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* INPUT_NAME = "tape.wav";
constexpr const char* VZ_NAME = "tape.VZ";
constexpr std::size_t HEAD_SIZE = 9;
constexpr int RECORD_LEADER_BYTES = 160; // well past what synchronising reads

std::filesystem::path folder;
std::filesystem::path startFolder;

[[noreturn]] void fail(const std::string& what, const std::string& transcript) {
    std::filesystem::current_path(startFolder);
    std::fprintf(stderr, "%s\n--- console ---\n%s\n", what.c_str(), transcript.c_str());
    std::abort();
}

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void clearFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
}

void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::perror(name);
        std::abort();
    }
}

std::vector<uint8_t> readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool documentedStatus(int status) {
    return status >= static_cast<int>(Ending::AllDone) && status <= static_cast<int>(Ending::ConsoleFailed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "datasift-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    folder = pattern;
    startFolder = std::filesystem::current_path();
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < HEAD_SIZE) return -1;
    const uint8_t flags = data[0];
    const int mode = flags >> 6;
    const uint8_t* payload = data + HEAD_SIZE;
    const std::size_t payloadSize = size - HEAD_SIZE;

    std::vector<std::string> arguments = {INPUT_NAME};
    if (flags & 0x01) arguments.push_back("-inverse");
    if (flags & 0x02) arguments.push_back("-c");
    const char* const valued[] = {"-t:", "-b:", "-s:", "-r:"};
    for (int i = 0; i < 4; ++i) {
        if (flags & (0x04 << i)) arguments.push_back(valued[i] + std::to_string(data[1 + i]));
    }

    tape::SignalTiming timing;
    timing.shortCycle = 3 + (data[5] & 0x0F) + (data[5] >> 4) / 16.0;
    timing.longCycle = timing.shortCycle + 2 + data[6] % 32;
    const int amplitude = data[7] % 128;
    const bool withPause = mode == 3 && (data[8] & 0x80);
    if (withPause) timing.pause = timing.shortCycle * tape::PAUSE_US / tape::SHORT_CYCLE_US;
    const int leaderCount = mode == 3 ? RECORD_LEADER_BYTES + (data[8] & 0x7F) % 96 : data[8];

    std::filesystem::current_path(folder);
    std::vector<uint8_t> samples;
    tape::TapeRecord record;
    if (mode == 0) {
        samples.assign(payload, payload + payloadSize);
    } else {
        tape::Signal signal;
        if (mode == 3) {
            record = recordFromInput(payload, payloadSize, 65535);
            tape::RecordLayout layout;
            layout.leaderCount = leaderCount;
            tape::appendRecord(signal, tape::recordBytes(record, layout), timing);
        } else {
            std::vector<uint8_t> bytes(static_cast<std::size_t>(leaderCount), tape::LEADER_BYTE);
            if (mode == 2) bytes.insert(bytes.end(), tape::SYNC_COUNT, tape::SYNC_BYTE);
            bytes.insert(bytes.end(), payload, payload + payloadSize);
            tape::appendBytes(signal, bytes.data(), bytes.size(), timing);
        }
        tape::appendClosingEdge(signal, timing);
        tape::appendSilence(signal, 200);
        if (flags & 0x01) {
            for (float& sample : signal.samples)
                sample = -sample;
        }
        samples = tape::unsignedSamples(signal.samples, amplitude);
    }
    writeFile(INPUT_NAME, samples);

    std::string transcript;
    Console console;
    console.capture = &transcript;
    const int status = runDatasift(arguments, console, nullptr);
    if (!documentedStatus(status)) fail("undocumented exit status " + std::to_string(status), transcript);

    const bool clean =
        mode == 3 && (flags & 0x3C) == 0 && amplitude > 10 && timing.longCycle >= timing.shortCycle + 5;
    if (clean) {
        if (status != static_cast<int>(Ending::AllDone))
            fail("a clean recording of a record ended with status " + std::to_string(status), transcript);
        if (readFile(VZ_NAME) != tape::vzFileFromRecord(record, VZ_MAGIC))
            fail("the VZ file is not the record's", transcript);
    }
    clearFolder();
    std::filesystem::current_path(startFolder);
    return 0;
}
