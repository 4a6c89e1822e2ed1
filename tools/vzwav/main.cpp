// vzwav: writes a VZ program file as a cassette recording (8-bit unsigned mono WAV), the reverse
// of datasift. See the README for the options and exit statuses.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <string>
#include <vector>

#include "tape/encoder.h"
#include "tape/vz_file.h"

namespace {

constexpr const char* USAGE =
    "Usage: vzwav [options] FILE.vz OUT.wav\n"
    "Writes a VZ program file as a cassette recording: 8-bit unsigned mono WAV.\n"
    "  --rate HZ       sample rate (default 22050)\n"
    "  --short N       samples per short period (default: rate / 2756, 8 at 22050 Hz)\n"
    "  --long N        samples per long period (default: twice the short period)\n"
    "  --leader N      leader bytes before the record (default 255)\n"
    "  --help          show this text\n";

enum Status { OK = 0, USAGE_ERROR = 1, INPUT_ERROR = 2, OUTPUT_ERROR = 3 };

bool readNumber(const char* text, int lowest, int highest, int& value) {
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < lowest || number > highest) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rate = 22050, shortPeriod = 0, longPeriod = 0, leader = 255;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(USAGE, stdout);
            return OK;
        }
        int* target = argument == "--rate" ? &rate : argument == "--short" ? &shortPeriod : argument == "--long" ? &longPeriod
                    : argument == "--leader" ? &leader : nullptr;
        if (target) {
            int highest = target == &rate ? 1000000 : target == &leader ? 100000 : 16000;
            if (i + 1 >= argc || !readNumber(argv[i + 1], target == &leader ? 110 : 1, highest, *target)) {
                std::fprintf(stderr, "vzwav: %s needs a number%s\n", argument.c_str(), target == &leader ? " of at least 110" : "");
                return USAGE_ERROR;
            }
            ++i;
        } else if (argument.size() > 1 && argument[0] == '-' && argument.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vzwav: unknown option %s\n%s", argument.c_str(), USAGE);
            return USAGE_ERROR;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        std::fputs(USAGE, stderr);
        return USAGE_ERROR;
    }
    if (shortPeriod == 0) shortPeriod = std::max(2, (rate + 1378) / 2756);
    if (longPeriod == 0) longPeriod = 2 * shortPeriod;
    if (longPeriod <= shortPeriod) {
        std::fprintf(stderr, "vzwav: the long period must be longer than the short one\n");
        return USAGE_ERROR;
    }

    std::ifstream input(files[0], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "vzwav: %s: %s\n", files[0].c_str(), std::strerror(errno));
        return INPUT_ERROR;
    }
    std::vector<uint8_t> vzFile((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    tape::TapeRecord record;
    std::string error;
    if (!tape::recordFromVzFile(vzFile, record, error)) {
        std::fprintf(stderr, "vzwav: %s: %s\n", files[0].c_str(), error.c_str());
        return INPUT_ERROR;
    }
    const tape::SignalTiming timing{static_cast<double>(shortPeriod), static_cast<double>(longPeriod), 0};
    tape::Signal signal;
    tape::appendSilence(signal, 1000);
    tape::appendRecord(signal, tape::recordBytes(record, tape::RecordLayout{leader, tape::TRAILER_COUNT}), timing);
    tape::appendClosingEdge(signal, timing);
    tape::appendSilence(signal, 1000);
    std::vector<uint8_t> samples = tape::unsignedSamples(signal.samples, 100);

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SNDFILE* output = sf_open(files[1].c_str(), SFM_WRITE, &info);
    if (!output) {
        std::fprintf(stderr, "vzwav: %s: %s\n", files[1].c_str(), sf_strerror(nullptr));
        return OUTPUT_ERROR;
    }
    sf_count_t written = sf_write_raw(output, samples.data(), static_cast<sf_count_t>(samples.size()));
    int closed = sf_close(output);
    if (written != static_cast<sf_count_t>(samples.size()) || closed != 0) {
        std::fprintf(stderr, "vzwav: %s: could not write the whole recording\n", files[1].c_str());
        return OUTPUT_ERROR;
    }
    return OK;
}
