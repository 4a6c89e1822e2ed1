// The long sweep of vztape's properties, too long for the tests: every writer (vzwav with and
// without the pause, the open ROM's SAVE) on seeded tapes of records up to 20 KB, through every
// sox effect at 22.05, 44.1 and 48 kHz (tests/vztape/tape_properties.h); and the dropout case:
// a 9 KB machine-code program with 15 silences of 0.3 to 1.5 ms at seeded places, over many seeds.
// Prints a table of each; exits 1 when a file vztape calls ok or repaired is wrong, or when vztape
// misses a first record datasift reads.
//
//   build/bin/tape_sweep [SEEDS]     (default 40 dropout seeds, 2 tapes of each writer)
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "scratch_folder.h"
#include "tape/vz_file.h"
#include "tape_properties.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// What vztape made of one dropout recording.
std::string dropoutOutcome(const fs::path& folder, unsigned seed) {
    std::mt19937 random(seed);
    tape::TapeRecord record{tape::TYPE_MACHINE_CODE, "PROGRAM", 0x7B00, std::vector<uint8_t>(9000)};
    for (uint8_t& byte : record.data)
        byte = static_cast<uint8_t>(random());
    putFile(folder / "program.vz", tape::vzFileFromRecord(record));
    if (runTool(VZWAV_PATH, folder, {"program.vz", "clean.wav"}).exitStatus != 0) return "vzwav failed";
    // 8-bit unsigned WAV: the samples after the 44 bytes of its header; 128 is silence.
    std::vector<uint8_t> wav = fileBytes(folder / "clean.wav");
    constexpr std::size_t HEADER = 44;
    const std::size_t samples = wav.size() - HEADER;
    for (int n = 0; n < 15; ++n) {
        const std::size_t at = HEADER + samples / 10 + random() % (samples * 9 / 10 - 100);
        const std::size_t length =
            static_cast<std::size_t>(22050 * (0.3e-3 + 1.2e-3 * (random() % 1000) / 1000.0));
        for (std::size_t i = at; i < std::min(wav.size(), at + length); ++i)
            wav[i] = 128;
    }
    putFile(folder / "tape.wav", wav);
    fs::remove_all(folder / "out");
    runTool(VZTAPE_PATH, folder, {"tape.wav", "-o", "out"});
    const std::vector<uint8_t> wanted = tape::vzFileFromRecord(record);
    for (const char* status : {"ok", "repaired", "suspect"}) {
        const fs::path file =
            folder / "out" /
            (std::string("PROGRAM") + (status == std::string("ok") ? "" : std::string("-") + status) + ".vz");
        if (fs::exists(file))
            return std::string(status) + (fileBytes(file) == wanted ? ", right" : ", WRONG");
    }
    return "damaged";
}

} // namespace

int main(int argc, char** argv) {
    const unsigned seeds = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 40;
    ScratchFolder scratch("vztape-sweep");
    bool failed = false;

    std::printf("%-34s %-18s %6s  %s\n", "tape", "effect", "rate", "recovered, statuses, datasift's first");
    const TapeWriter writers[] = {TapeWriter::Vzwav, TapeWriter::VzwavWithoutPause, TapeWriter::OpenRom};
    const char* writerNames[] = {"vzwav", "vzwav --no-pause", "open ROM SAVE"};
    struct Counts {
        std::size_t recovered = 0, records = 0, suspect = 0, repaired = 0;
        int tapes = 0, datasiftFirst = 0, vztapeFirst = 0;
    };
    std::map<std::string, Counts> byEffect;
    for (int w = 0; w < 3; ++w) {
        for (unsigned seed = 1; seed <= 2; ++seed) {
            // A tape of three records, the longest up to 20 KB, and one of a single short one.
            const PropertyTape tape{
                std::string(writerNames[w]) + " seed " + std::to_string(seed), writers[w],
                generatedRecords(100 * (w + 1) + seed, seed == 1 ? 3 : 1, seed == 1 ? 20480 : 500)};
            for (const TapeEffect& effect : tapeEffects()) {
                for (const int rate : {22050, 44100, 48000}) {
                    const PropertyOutcome o = checkTape(tape, effect, rate, scratch.path, true);
                    const bool wrong = o.wrongGood > 0 || (o.datasiftFirst && !o.vztapeFirst);
                    failed |= wrong || !o.problem.empty();
                    Counts& c = byEffect[effect.name];
                    c.recovered += o.recovered;
                    c.records += o.records;
                    c.suspect += o.suspect;
                    c.repaired += o.repaired;
                    ++c.tapes;
                    c.datasiftFirst += o.datasiftFirst ? 1 : 0;
                    c.vztapeFirst += o.vztapeFirst ? 1 : 0;
                    std::printf(
                        "%-34s %-18s %6d  %zu of %zu, %zu repaired, %zu suspect, %zu wrong called good; "
                        "datasift %s%s%s\n",
                        tape.name.c_str(), effect.name.c_str(), rate, o.recovered, o.records, o.repaired,
                        o.suspect, o.wrongGood, o.datasiftFirst ? "reads it" : "does not",
                        wrong ? "  <- FAULT" : "", o.problem.empty() ? "" : ("  " + o.problem).c_str());
                    if (wrong) std::printf("%s", o.vztapeOut.c_str());
                    std::fflush(stdout);
                }
            }
        }
    }
    std::printf(
        "\n| effect | datasift: first records, any hint | vztape: first records | vztape: all records "
        "(repaired, suspect) |\n| --- | --- | --- | --- |\n");
    for (const auto& [name, c] : byEffect)
        std::printf("| %s | %d of %d | %d of %d | %zu of %zu (%zu, %zu) |\n", name.c_str(), c.datasiftFirst,
                    c.tapes, c.vztapeFirst, c.tapes, c.recovered, c.records, c.repaired, c.suspect);

    std::map<std::string, int> dropouts;
    for (unsigned seed = 1; seed <= seeds; ++seed)
        ++dropouts[dropoutOutcome(scratch.path, seed)];
    std::printf("\ndropouts: 9000 bytes, 15 silences of 0.3 to 1.5 ms, %u seeds\n", seeds);
    for (const auto& [outcome, count] : dropouts) {
        std::printf("%-20s %d\n", outcome.c_str(), count);
        failed |= outcome == "ok, WRONG" || outcome == "repaired, WRONG";
    }
    return failed ? 1 : 0;
}
