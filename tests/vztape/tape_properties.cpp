#include "tape_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "child_process.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Runs a step; false with the problem set when it fails.
bool ran(const std::string& program, const fs::path& folder, const std::vector<std::string>& arguments,
         PropertyOutcome& outcome) {
    const ToolRun run = runTool(program, folder, arguments);
    if (run.exitStatus == 0) return true;
    outcome.problem = fs::path(program).filename().string() + " failed (" + std::to_string(run.exitStatus) +
                      "): " + run.errors;
    return false;
}

// The body of a VZ file from its name on: the magic differs between the writers.
std::vector<uint8_t> afterMagic(const std::vector<uint8_t>& file) {
    return file.size() < 4 ? file : std::vector<uint8_t>(file.begin() + 4, file.end());
}

// One record of the open ROM's SAVE, as its own recording at 22050 Hz, and what it holds (from
// datasift's reading of the clean recording).
bool romRecord(tape::TapeRecord wanted, const fs::path& folder, const std::string& file,
               std::vector<uint8_t>& truth, PropertyOutcome& outcome) {
    // The screen and the ROM's own RAM change while SAVE writes them, after their bytes went into
    // the sum: a record of them fails its checksum on every reader. The range goes past them.
    constexpr unsigned CHANGING_FROM = 0x7000, CHANGING_TO = 0x8000;
    const unsigned length = static_cast<unsigned>(wanted.data.size());
    if (wanted.start < CHANGING_TO && wanted.start + length > CHANGING_FROM)
        wanted.start =
            static_cast<uint16_t>(CHANGING_TO + length < 0x10000 ? CHANGING_TO : CHANGING_FROM - length);
    const uint16_t end = tape::endAddress(wanted);
    // SYSTEM leaves the open BASIC for the monitor, whose SAVE writes the record.
    const std::string line = "SYSTEM\nSAVE " + hex(wanted.start) + " " + hex(end) + " " + wanted.name + "\n";
    // The boot, the time to type the line, the leader and the record, at 50 frames a second.
    const int frames = 450 + 8 * static_cast<int>(line.size()) + static_cast<int>(wanted.data.size());
    ChildSetup setup;
    setup.argv = {PELMO_PATH, "--headless", "--frames", std::to_string(frames),
                  "--type",   line,         "--record", file};
    // No VZ ROM found anywhere: the open ROM runs.
    setup.environment = {"XDG_DATA_HOME=" + (folder / "none").string(),
                         "XDG_DATA_DIRS=" + (folder / "none").string()};
    setup.workingDirectory = folder.string();
    const ChildResult run = runChild(setup, RUN_TIMEOUT_SECONDS);
    if (run.exitCode != 0) {
        outcome.problem = "pelmo failed: " + run.errors;
        return false;
    }
    fs::remove(folder / "truth.VZ");
    fs::copy_file(folder / file, folder / "truth.wav", fs::copy_options::overwrite_existing);
    if (!ran(DATASIFT_PATH, folder, {"truth.wav"}, outcome)) {
        outcome.problem += " (the open ROM's " + line + ")";
        return false;
    }
    truth = afterMagic(fileBytes(folder / "truth.VZ"));
    return true;
}

} // namespace

std::vector<tape::TapeRecord> generatedRecords(unsigned seed, std::size_t count, std::size_t longest) {
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr uint8_t TYPES[] = {tape::TYPE_BASIC, tape::TYPE_MACHINE_CODE, 0xF2, 0x00};
    std::vector<tape::TapeRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        tape::TapeRecord r;
        r.type = TYPES[below(sizeof TYPES)];
        for (std::size_t n = below(18); n > 0; --n)
            r.name += LETTERS[below(sizeof LETTERS - 1)];
        // Lengths spread over every order of magnitude up to the longest.
        const double share = std::uniform_real_distribution<double>(0, 1)(random);
        const std::size_t length =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::pow(static_cast<double>(longest), share)));
        r.start = static_cast<uint16_t>(below(65536 - length));
        for (std::size_t k = 0; k < length; ++k)
            r.data.push_back(static_cast<uint8_t>(random()));
        records.push_back(r);
    }
    return records;
}

std::vector<TapeEffect> tapeEffects() {
    std::vector<TapeEffect> effects;
    for (const int hz : {1500, 1200, 900, 800, 700, 600})
        effects.push_back({"lowpass " + std::to_string(hz), {"lowpass", std::to_string(hz)}});
    // A brick wall leaves too little of the short cycles at some rates; datasift reads none.
    effects.push_back({"sinc -1500", {"sinc", "-1500"}, 0, "", false});
    effects.push_back({"noise 0.3", {}, 0.3});
    effects.push_back({"noise 0.6", {}, 0.6});
    effects.push_back({"speed 1.04", {"speed", "1.04"}});
    effects.push_back({"speed 0.96", {"speed", "0.96"}});
    effects.push_back({"gain 12 (clipped)", {"gain", "12"}});
    effects.push_back({"dcshift 0.3", {"dcshift", "0.3"}});
    effects.push_back({"inverted", {"vol", "-1"}});
    effects.push_back({"mp3", {}, 0, "mp3"});
    effects.push_back({"ogg", {}, 0, "ogg"});
    return effects;
}

PropertyOutcome checkTape(const PropertyTape& tape, const TapeEffect& effect, int rate,
                          const fs::path& folder, bool allHints) {
    PropertyOutcome outcome;
    outcome.records = tape.records.size();
    const std::string rateText = std::to_string(rate);
    // Each record as its own clean recording, and what it holds.
    std::vector<std::vector<uint8_t>> truths;
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < tape.records.size(); ++i) {
        const std::string piece = "piece" + std::to_string(i) + ".wav";
        std::vector<uint8_t> truth;
        if (tape.writer == TapeWriter::OpenRom) {
            if (!romRecord(tape.records[i], folder, piece, truth, outcome)) return outcome;
        } else {
            putFile(folder / "piece.vz", tape::vzFileFromRecord(tape.records[i]));
            std::vector<std::string> arguments = {"--rate", rateText, "piece.vz", piece};
            if (tape.writer == TapeWriter::VzwavWithoutPause)
                arguments.insert(arguments.begin(), "--no-pause");
            if (!ran(VZWAV_PATH, folder, arguments, outcome)) return outcome;
            truth = afterMagic(tape::vzFileFromRecord(tape.records[i]));
        }
        truths.push_back(truth);
        pieces.push_back(piece);
    }
    // One tape of them all, at the rate.
    std::vector<std::string> arguments = {"-q"};
    arguments.insert(arguments.end(), pieces.begin(), pieces.end());
    arguments.insert(arguments.end(), {"-r", rateText, "clean.wav"});
    if (!ran(SOX_PATH, folder, arguments, outcome)) return outcome;

    // The effect, with no dither so that every run filters alike; 8-bit WAV, as datasift reads.
    if (!effect.roundTrip.empty()) {
        const std::string lossy = "lossy." + effect.roundTrip;
        if (!ran(SOX_PATH, folder, {"-q", "clean.wav", lossy}, outcome)) return outcome;
        if (!ran(SOX_PATH, folder, {"-q", "-D", lossy, "-b", "8", "-r", rateText, "tape.wav"}, outcome))
            return outcome;
    } else if (effect.noise > 0) {
        // Uniform white noise as long as the tape, mixed in at its size.
        const ToolRun length = runTool(SOX_PATH, folder, {"--i", "-D", "clean.wav"});
        if (length.exitStatus != 0) {
            outcome.problem = "sox cannot measure the tape: " + length.errors;
            return outcome;
        }
        const std::string seconds = length.out.substr(0, length.out.find('\n'));
        if (!ran(SOX_PATH, folder,
                 {"-q", "-R", "-n", "-r", rateText, "-c", "1", "noise.wav", "synth", seconds, "whitenoise"},
                 outcome) ||
            !ran(SOX_PATH, folder,
                 {"-q", "-R", "-D", "-m", "-v", "1", "clean.wav", "-v", std::to_string(effect.noise),
                  "noise.wav", "-b", "8", "tape.wav"},
                 outcome))
            return outcome;
    } else {
        std::vector<std::string> chain = {"-q", "-D", "clean.wav", "-b", "8", "tape.wav"};
        chain.insert(chain.end(), effect.sox.begin(), effect.sox.end());
        chain.insert(chain.end(), {"rate", rateText});
        if (!ran(SOX_PATH, folder, chain, outcome)) return outcome;
    }

    fs::remove_all(folder / "out");
    const ToolRun run = runTool(VZTAPE_PATH, folder, {"tape.wav", "-o", "out"});
    outcome.vztapeOut = run.out + run.errors;
    if (run.timedOut) {
        outcome.problem = "vztape did not end";
        return outcome;
    }
    std::vector<bool> recovered(truths.size(), false);
    if (fs::is_directory(folder / "out")) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "out")) {
            const std::string name = entry.path().filename().string();
            const bool suspect = name.find("-suspect") != std::string::npos;
            const bool repaired = name.find("-repaired") != std::string::npos;
            outcome.suspect += suspect ? 1 : 0;
            outcome.repaired += repaired ? 1 : 0;
            const std::vector<uint8_t> body = afterMagic(fileBytes(entry.path()));
            const auto same = std::find(truths.begin(), truths.end(), body);
            if (same == truths.end()) {
                if (!suspect) ++outcome.wrongGood;
                continue;
            }
            recovered[static_cast<std::size_t>(same - truths.begin())] = true;
        }
    }
    outcome.recovered = static_cast<std::size_t>(std::count(recovered.begin(), recovered.end(), true));
    outcome.vztapeFirst = !recovered.empty() && recovered[0];
    // datasift reads the first record only; its hints matter only where vztape misses it.
    const std::vector<std::vector<std::string>> hints =
        outcome.vztapeFirst && !allHints ? std::vector<std::vector<std::string>>{{}} : datasiftHints();
    for (const std::vector<std::string>& hint : hints) {
        std::vector<std::string> datasiftArguments = {"tape.wav"};
        datasiftArguments.insert(datasiftArguments.end(), hint.begin(), hint.end());
        fs::remove(folder / "tape.VZ");
        const ToolRun datasift = runTool(DATASIFT_PATH, folder, datasiftArguments);
        if (datasift.exitStatus == 0 && !truths.empty() &&
            afterMagic(fileBytes(folder / "tape.VZ")) == truths[0]) {
            outcome.datasiftFirst = true;
            break;
        }
    }
    return outcome;
}
