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
//     3  a record: type, name length, name, start address, data; it gets a correct checksum and a
//        clean recording, so with no option but -inverse and -c it must decode to exactly its
//        VZ file.
//   The recording values give the short period, the long period, the amplitude and the leader.
// Every run must end with one of the documented statuses.
#include "console.h"
#include "ending.h"
#include "run.h"

#include "fuzz/recording.h"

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
    return (status >= static_cast<int>(Ending::AllDone) && status <= static_cast<int>(Ending::InputFailed)) ||
           status == 12; // a failed write to stdout, where the build already has it
}

struct Record {
    uint8_t type;
    std::vector<uint8_t> name;
    uint16_t start;
    std::vector<uint8_t> data;
};

Record recordFrom(const uint8_t* payload, std::size_t size) {
    Record record{};
    std::size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? payload[at++] : 0; };
    record.type = next();
    const std::size_t nameLength = next() % 18;
    for (std::size_t i = 0; i < nameLength; ++i) {
        const uint8_t c = next();
        record.name.push_back(c == 0 ? ' ' : c); // a 0x00 would end the name on tape
    }
    record.start = static_cast<uint16_t>(next() | next() << 8);
    if (at < size) record.data.assign(payload + at, payload + size);
    return record;
}

std::vector<uint8_t> expectedVzFile(const Record& record) {
    std::vector<uint8_t> file = {'V', 'Z', 'F', 'O'};
    for (std::size_t i = 0; i < 17; ++i)
        file.push_back(i < record.name.size() ? record.name[i] : 0);
    file.push_back(record.type);
    file.push_back(static_cast<uint8_t>(record.start));
    file.push_back(static_cast<uint8_t>(record.start >> 8));
    file.insert(file.end(), record.data.begin(), record.data.end());
    return file;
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

    RecordingShape shape;
    shape.shortPeriod = 3 + data[5] % 16;
    shape.longPeriod = shape.shortPeriod + 2 + data[6] % 32;
    shape.amplitude = data[7] % 128;
    shape.inverted = flags & 0x01;
    std::filesystem::current_path(folder);
    const std::vector<uint8_t> leader(mode == 3 ? RECORD_LEADER_BYTES + data[8] % 96 : data[8], 0x80);

    std::vector<uint8_t> samples;
    Record record{};
    if (mode == 0) {
        samples.assign(payload, payload + payloadSize);
    } else {
        std::vector<uint8_t> bytes = leader;
        if (mode == 2) bytes.insert(bytes.end(), 5, 0xFE);
        if (mode == 3) {
            record = recordFrom(payload, payloadSize);
            const std::vector<uint8_t> tail = recordBytes(record.type, record.name, record.start, record.data);
            bytes.insert(bytes.end(), tail.begin(), tail.end());
        } else {
            bytes.insert(bytes.end(), payload, payload + payloadSize);
        }
        appendTapeBytes(samples, bytes, shape);
        samples.insert(samples.end(), 200, 128);
    }
    writeFile(INPUT_NAME, samples);

    std::string transcript;
    Console console;
    console.capture = &transcript;
    const int status = runDatasift(arguments, console, nullptr);
    if (!documentedStatus(status)) fail("undocumented exit status " + std::to_string(status), transcript);

    const bool clean = mode == 3 && (flags & 0x3C) == 0 && shape.amplitude > 10 && shape.longPeriod >= shape.shortPeriod + 4;
    if (clean) {
        if (status != static_cast<int>(Ending::AllDone))
            fail("a clean recording of a record ended with status " + std::to_string(status), transcript);
        if (readFile(VZ_NAME) != expectedVzFile(record)) fail("the VZ file is not the record's", transcript);
    }
    clearFolder();
    std::filesystem::current_path(startFolder);
    return 0;
}
