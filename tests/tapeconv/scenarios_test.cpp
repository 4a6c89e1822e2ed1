// The datasift binary run on generated recordings, each case compared with its golden transcript
// (console text, exit status, stderr when there is any, and every output file as hex) in
// golden/<case>.txt.
//
// To rewrite the golden files after an intended change, run the suite with PELMO_UPDATE_GOLDEN=1:
//   PELMO_UPDATE_GOLDEN=1 ctest --test-dir build-datasift -R DatasiftScenario
// and review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_binary.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

// This decides how the input file is filled. Empty still writes a file, holding just the header
// bytes if there are some, while None writes no input at all, so that a name can be missing or
// belong to a directory.
enum class Recording { Tape, Constant128, Empty, None };

// The defaults describe a whole record in tape.pcm that ends with status 0, so a case sets just
// what differs. The table uses designated initialisers, which C++ accepts only in the order of
// declaration: moving a field here breaks the cases that set it together with its neighbours.
struct Scenario {
    // It names both the test and its golden file, so it must be unique and made of letters, digits
    // and underscores, as GoogleTest asks of a test name. Renaming a case means renaming its
    // golden file too.
    const char* name;
    std::vector<std::string> arguments;
    // The path is relative to the scratch folder. The cases that put it in a subfolder also list
    // that folder in directories.
    std::string inputName = "tape.pcm";
    Recording recording = Recording::Tape;
    // The record is the source of the signal and also of the contents expected in vzFile and
    // programFile.
    RecordOnTape record;
    SignalShape signal;
    // Like record and signal, this shapes the input only when recording is Tape.
    std::vector<CellDamage> damage;
    int exitStatus = 0;
    std::vector<std::string> directories;                      // made before the run
    // A relative target is resolved from the folder of the link, so {"tape.RAW", "tape.pcm"} makes
    // the raw file's name lead to the input beside it.
    std::vector<std::pair<std::string, std::string>> symlinks; // link, target
    std::vector<std::string> copies;                           // more files holding the recording
    std::vector<uint8_t> header;                               // bytes in front of the recording
    // Leaving this unset skips only the direct check. The file, if the run writes one, still
    // appears in the golden transcript.
    std::string vzFile;      // when set, its whole contents are checked against the record
    std::string programFile; // likewise
};

// Gives count successive byte values from first on, going from 255 back to 0. For example,
// counting(10, 0x41) holds 0x41 to 0x4A.
std::vector<uint8_t> counting(int count, int first = 0) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(first + i));
    return bytes;
}

// Index of the first data byte in tapeBytes() for a record with address fields.
int firstDataIndex(const RecordOnTape& record) {
    // The terms follow the order of the tape: the leader, 5 bytes of leader end, the type, the
    // name with its 0 byte, and two addresses of 2 bytes. A name of five characters puts the data
    // 16 bytes after the leader. The 5 is fixed here, so a record with a leaderEnd of another
    // length would get a wrong index.
    return record.leaderBytes + 5 + 1 + static_cast<int>(record.name.size()) + 1 + 4;
}

// This equals the record of a scenario that sets none, so the damage cases can take their byte
// positions from it without setting record themselves.
const RecordOnTape HELLO_MC{};
// The space tells the two outputs apart: the VZ file keeps it in its name field, while the program
// file is expected as HELLO_WORLD.BAS.
const RecordOnTape HELLO_WORLD_BASIC{.type = 0xF0, .name = "HELLO WORLD", .data = {0x10, 0x20, 0x30}};

// The expected statuses fall into groups: 1 for help that was not asked for, 2 for a bad option
// value or an input that clashes with an output file, 3 when no single input file is found, 4 when
// the recording runs out, 5 when synchronising fails, 6 for two missing start periods, 7 for a
// wrong byte in the leader end, 8 for a checksum error and 10 for an output that cannot be
// written. Help or version asked for by option ends with 0.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> table = {
        // The command line.
        {.name = "help_for_empty_command_line",
         .arguments = {},
         .recording = Recording::None,
         .exitStatus = 1},
        {.name = "help_for_question_mark_in_name",
         .arguments = {"tape?.pcm", "-t:5"},
         .recording = Recording::None,
         .exitStatus = 1},
        {.name = "pcm_appended_and_not_found",
         .arguments = {"tape"},
         .recording = Recording::None,
         .exitStatus = 3},
        {.name = "option_before_name_not_recognised", .arguments = {"-t:5", "tape.pcm"}, .exitStatus = 3},
        {.name = "second_option_stays_in_name", .arguments = {"tape.pcm", "-t:5", "-t:6"}, .exitStatus = 3},
        {.name = "misspelt_option_stays_in_name", .arguments = {"tape.pcm", "-Inverse"}, .exitStatus = 3},
        {.name = "option_value_too_large", .arguments = {"tape.pcm", "-r:70000"}, .exitStatus = 2},
        {.name = "option_value_below_width", .arguments = {"tape.pcm", "-s:-40000"}, .exitStatus = 2},
        {.name = "name_found_regardless_of_case", .arguments = {"tape"}, .programFile = "HELLO.BIN"},
        // The VZ ROM's pause after the name (3 ms, 66 samples at 22050 Hz), at the centre (where a
        // recorder's coupling takes a held level) or held at the level of the name's last half
        // cycle: the record reads as it does without it.
        {.name = "pause_after_name_at_centre",
         .arguments = {"tape.pcm"},
         .signal = {.pauseSamples = 66, .pauseLevel = 0},
         .vzFile = "tape.VZ"},
        {.name = "pause_after_name_high",
         .arguments = {"tape.pcm"},
         .signal = {.pauseSamples = 66, .pauseLevel = 1},
         .vzFile = "tape.VZ"},

        {.name = "wildcard_taken_literally",
         .arguments = {"t*.pcm"},
         .inputName = "t*.pcm",
         .programFile = "HELLO.BIN"},
        {.name = "wildcard_matches_nothing", .arguments = {"t*.pcm"}, .exitStatus = 3},
        {.name = "directory_is_not_an_input",
         .arguments = {"tape.pcm"},
         .recording = Recording::None,
         .exitStatus = 3,
         .directories = {"tape.pcm"}},
        {.name = "name_matching_two_files_regardless_of_case",
         .arguments = {"tape"},
         .inputName = "TAPE.PCM",
         .exitStatus = 3,
         .copies = {"Tape.pcm"}},
        {.name = "help_asked_with_double_dash", .arguments = {"--help"}, .recording = Recording::None},
        {.name = "help_asked_with_h", .arguments = {"-h"}, .recording = Recording::None},
        {.name = "version_asked", .arguments = {"--version"}, .recording = Recording::None},
        {.name = "help_word_beside_a_name_is_part_of_it",
         .arguments = {"--help", "tape"},
         .recording = Recording::None,
         .exitStatus = 3},

        // Whole records.
        {.name = "machine_code_record",
         .arguments = {"tape.pcm"},
         .vzFile = "tape.VZ",
         .programFile = "HELLO.BIN"},
        {.name = "basic_record_name_cleaned",
         .arguments = {"tape.pcm"},
         .record = HELLO_WORLD_BASIC,
         .vzFile = "tape.VZ",
         .programFile = "HELLO_WORLD.BAS"},
        {.name = "unknown_type_saved_as_dat",
         .arguments = {"tape.pcm"},
         .record = {.type = 0xF2, .name = "LIST"},
         .programFile = "LIST.DAT"},
        {.name = "empty_name_gives_noname",
         .arguments = {"tape.pcm"},
         .record = {.name = ""},
         .vzFile = "tape.VZ",
         .programFile = "NONAME.BIN"},
        {.name = "twenty_character_name",
         .arguments = {"tape.pcm"},
         .record = {.type = 0xF0, .name = "ABCDEFGHIJKLMNOPQRST"},
         .vzFile = "tape.VZ",
         .programFile = "ABCDEFGHIJKLMNOPQRST.BAS"},
        {.name = "no_data_bytes",
         .arguments = {"tape.pcm"},
         .record = {.data = {}},
         .vzFile = "tape.VZ",
         .programFile = "HELLO.BIN"},
        {.name = "end_below_start_runs_out",
         .arguments = {"tape.pcm"},
         .record = {.endAddress = 0x7FFE},
         .exitStatus = 4},
        {.name = "read_number_without_addresses",
         .arguments = {"tape.pcm", "-r:10"},
         .record = {.type = 0xF2, .name = "DATA", .data = counting(10, 0x41), .addressFields = false},
         .vzFile = "tape.VZ",
         .programFile = "DATA.DAT"},
        {.name = "content_echo",
         .arguments = {"tape.pcm", "-content"},
         .record = {.data = {'H', 'i', 0x00, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, '!'}},
         .programFile = "HELLO.BIN"},
        {.name = "trailer_warnings",
         .arguments = {"tape.pcm"},
         .record = {.trailer = {0, 0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA}},
         .programFile = "HELLO.BIN"},
        {.name = "checksum_error",
         .arguments = {"tape.pcm"},
         .record = {.checksum = 0x1234},
         .exitStatus = 8},
        {.name = "checksum_error_without_addresses",
         .arguments = {"tape.pcm", "-r:3"},
         .record = {.data = {1, 2, 3}, .addressFields = false, .checksum = 7},
         .exitStatus = 8},
        {.name = "wrong_byte_before_leader_end",
         .arguments = {"tape.pcm"},
         .record = {.leaderEnd = {0x7F, 0xFE, 0xFE, 0xFE, 0xFE}},
         .exitStatus = 7},
        {.name = "wrong_byte_at_leader_end",
         .arguments = {"tape.pcm"},
         .record = {.leaderEnd = {0xFE, 0xFE, 0xFD, 0xFE, 0xFE}},
         .exitStatus = 7},

        // The signal.
        {.name = "wav_header_and_low_rate",
         .arguments = {"tape.wav"},
         .inputName = "tape.wav",
         .signal = {.shortPeriod = 5, .longPeriod = 10, .wavHeader = true},
         .programFile = "HELLO.BIN"},
        {.name = "high_rate_soft_edges",
         .arguments = {"tape.pcm"},
         .signal = {.shortPeriod = 30, .longPeriod = 58, .softEdges = true},
         .programFile = "HELLO.BIN"},
        {.name = "low_amplitude_with_small_trigger",
         .arguments = {"tape.pcm", "-t:3"},
         .signal = {.amplitude = 6},
         .programFile = "HELLO.BIN"},
        {.name = "low_amplitude_below_trigger",
         .arguments = {"tape.pcm"},
         .signal = {.amplitude = 6},
         .exitStatus = 4},
        {.name = "inverse_phase",
         .arguments = {"tape.pcm", "-invXYZ"},
         .signal = {.inverted = true},
         .programFile = "HELLO.BIN"},
        {.name = "inverse_phase_not_given",
         .arguments = {"tape.pcm"},
         .signal = {.inverted = true},
         .exitStatus = 5},
        {.name = "inverse_phase_given_for_normal_phase",
         .arguments = {"tape.pcm", "-inverse"},
         .exitStatus = 5},
        {.name = "wav_header_of_16_bit_stereo",
         .arguments = {"tape.wav"},
         .inputName = "tape.wav",
         .header = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                    ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0x22, 0x56, 0,   0,   0x88, 0x58,
                    1,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0},
         .programFile = "HELLO.BIN"},
        {.name = "quiet_noise_before_leader",
         .arguments = {"tape.pcm"},
         .signal = {.noiseSamples = 3000, .noiseAmplitude = 9},
         .programFile = "HELLO.BIN"},
        {.name = "loud_noise_skipped",
         .arguments = {"tape.pcm", "-s:400"},
         .signal = {.noiseSamples = 1500, .noiseAmplitude = 120},
         .programFile = "HELLO.BIN"},
        {.name = "interim_threshold_given", .arguments = {"tape.pcm", "-b:12"}, .programFile = "HELLO.BIN"},
        {.name = "trigger_amplitude_128", .arguments = {"tape.pcm", "-t:128"}, .exitStatus = 4},
        {.name = "constant_centre_value",
         .arguments = {"tape.pcm"},
         .recording = Recording::Constant128,
         .exitStatus = 4},
        {.name = "empty_recording",
         .arguments = {"tape.pcm"},
         .recording = Recording::Empty,
         .exitStatus = 4},
        {.name = "resync_once",
         .arguments = {"tape.pcm"},
         .damage = {{.byteIndex = firstDataIndex(HELLO_MC), .cell = 3, .extraLongPeriods = 1}},
         .programFile = "HELLO.BIN"},
        {.name = "resync_on_new_line_with_content",
         .arguments = {"tape.pcm", "-content"},
         .damage = {{.byteIndex = firstDataIndex(HELLO_MC) + 1, .cell = 0, .extraLongPeriods = 1}},
         .programFile = "HELLO.BIN"},
        {.name = "two_missing_start_periods",
         .arguments = {"tape.pcm"},
         .damage = {{.byteIndex = firstDataIndex(HELLO_MC), .cell = 5, .extraLongPeriods = 2}},
         .exitStatus = 6},
        {.name = "sync_error_no_one_bit",
         .arguments = {"tape.pcm"},
         .damage =
             [] {
                 // A lambda builds the list in place, since the table needs an expression here.
                 // Each of bytes 0 to 39 gets one long period in front of its fifth cell, where
                 // the short start period should come, so the damage recurs byte after byte from
                 // the very start of the tape instead of hitting one spot.
                 std::vector<CellDamage> every;
                 for (int i = 0; i < 40; ++i)
                     every.push_back({.byteIndex = i, .cell = 4, .extraLongPeriods = 1});
                 return every;
             }(),
         .exitStatus = 5},

        // The files.
        {.name = "full_stop_in_directory_only",
         .arguments = {"rec.d/tape"},
         .inputName = "rec.d/tape",
         .directories = {"rec.d"},
         .vzFile = "rec.d/tape.VZ",
         .programFile = "HELLO.BIN"},
        {.name = "several_full_stops",
         .arguments = {"GAME.OLD.PCM"},
         .inputName = "GAME.OLD.PCM",
         .vzFile = "GAME.OLD.VZ",
         .programFile = "HELLO.BIN"},
        {.name = "input_named_like_raw_file",
         .arguments = {"tape.RAW"},
         .inputName = "tape.RAW",
         .exitStatus = 2},
        {.name = "input_named_like_vz_file",
         .arguments = {"dir/tape.VZ"},
         .inputName = "dir/tape.VZ",
         .exitStatus = 2,
         .directories = {"dir"}},
        {.name = "raw_file_linked_to_input",
         .arguments = {"tape.pcm"},
         .exitStatus = 2,
         .symlinks = {{"tape.RAW", "tape.pcm"}}},
        {.name = "program_file_would_be_input",
         .arguments = {"HELLO.BIN"},
         .inputName = "HELLO.BIN",
         .vzFile = "HELLO.VZ",
         .programFile = "HELLO_1.BIN"},
        {.name = "raw_file_cannot_be_written",
         .arguments = {"tape.pcm"},
         .exitStatus = 10,
         .symlinks = {{"tape.RAW", "/dev/full"}}},
        {.name = "program_file_cannot_be_created",
         .arguments = {"tape.pcm"},
         .exitStatus = 10,
         .directories = {"HELLO.BIN"}},
    };
    return table;
}

// Lists 16 bytes to a line, so 18 bytes give one full line and one of two. No bytes give an empty
// text, which leaves just the heading of the file in the transcript.
std::string hexListing(const std::vector<uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
        text += (i % 16 == 0) ? "  " : " ";
        text += cell;
        // The two conditions share one line break, so a listing of exactly 16 bytes does not end
        // in an empty line, and a short last line is still closed before the next file's heading.
        if (i % 16 == 15 || i + 1 == bytes.size()) text += '\n';
    }
    return text;
}

// Joins the arguments with plain spaces and no quoting, which is for reading only. The run itself
// gets the arguments as a list, so an argument containing a space would still arrive whole.
std::string commandOf(const Scenario& scenario) {
    std::string command = "datasift";
    for (const std::string& argument : scenario.arguments)
        command += " " + argument;
    return command;
}

// The transcript of a run: exit status, console text and every file the run left behind.
std::string reportOf(const Scenario& scenario, const ToolRun& result, const fs::path& directory,
                     const std::vector<fs::path>& before) {
    std::ostringstream report;
    report << "command: " << commandOf(scenario) << "\n";
    report << "exit status: " << result.exitStatus << "\n";
    // The end mark follows the text directly. If the console text lacks its last line break, the
    // mark lands on the same line and the transcript shows it.
    report << "console:\n" << result.out << "<end of console>\n";
    // The notes on stderr (hints, warnings) stand apart, so that the console text is as it was.
    if (!result.errors.empty()) report << "stderr:\n" << result.errors << "<end of stderr>\n";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        // is_regular_file() follows links, so a link to the recording would pass as a file of its
        // own without the second test. Links made for the case therefore stay out of the report.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        // The paths compare equal because both walks start from the same scratch path. This goes
        // by name alone: a file that existed before the run is left out whatever it holds now, and
        // the test compares the input's contents separately.
        if (std::find(before.begin(), before.end(), entry.path()) != before.end()) continue;
        files.push_back(entry.path());
    }
    // A directory walk gives its entries in no fixed order, so without sorting the same run could
    // give different transcripts.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes = fileBytes(file);
        // The relative path keeps the scratch folder's own name out of the golden text.
        report << "file " << fs::relative(file, directory).string() << ", " << bytes.size() << " bytes:\n"
               << hexListing(bytes);
    }
    return report.str();
}

std::string firstDifferentLine(const std::string& got, const std::string& wanted) {
    std::istringstream a(got), b(wanted);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        // Both streams are read before anything is tested, which keeps them on the same line
        // number.
        bool moreA = static_cast<bool>(std::getline(a, lineA));
        bool moreB = static_cast<bool>(std::getline(b, lineB));
        // getline() drops the line break, so texts such as "a" and "a\n" run out together with no
        // differing line found.
        if (!moreA && !moreB) return "the texts differ only in their line ends";
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(number) +
                   "\n  got:    " + (moreA ? "\"" + lineA + "\"" : "(end)") +
                   "\n  wanted: " + (moreB ? "\"" + lineB + "\"" : "(end)");
        }
    }
}

// GoogleTest finds this function through the namespace of Scenario, so it has to stay in the same
// one. Without it, a failing case would be described by the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The fixture holds no state: each case works in a scratch folder of its own, so cases can run in
// any order or alone.
class DatasiftScenario : public testing::TestWithParam<Scenario> {};

// Sets up the folder, notes what is in it, runs datasift once, then checks the result directly and
// against the golden transcript. The direct checks use EXPECT, so a wrong status does not hide
// what the files and the transcript have to tell.
TEST_P(DatasiftScenario, MatchesGoldenTranscript) {
    const Scenario& scenario = GetParam();
    ScratchFolder scratch;
    // With an empty path, the names joined to it below would be relative to the current directory,
    // and the case would write there.
    ASSERT_FALSE(scratch.path.empty());
    // Directories come first because the input, the copies and the links may lie inside them.
    for (const std::string& directory : scenario.directories)
        fs::create_directories(scratch.path / directory);
    std::vector<uint8_t> recording;
    if (scenario.recording == Recording::Tape)
        recording = makeRecording(scenario.record, scenario.signal, scenario.damage);
    if (scenario.recording == Recording::Constant128) recording.assign(100000, 128);
    // The header goes in after the samples are in place, since assign() would replace it. From
    // here on the vector is exactly what the input file holds, which the check for an unchanged
    // recording relies on.
    recording.insert(recording.begin(), scenario.header.begin(), scenario.header.end());
    fs::path input = scratch.path / scenario.inputName;
    if (scenario.recording != Recording::None) putFile(input, recording);
    for (const std::string& copy : scenario.copies)
        putFile(scratch.path / copy, recording);
    // The pair is link first, then target, while create_symlink() takes the target first.
    for (const auto& [link, target] : scenario.symlinks)
        fs::create_symlink(target, scratch.path / link);
    // This list must be taken after the last setup step and before the run. Something created in
    // between would be reported as output of datasift.
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path))
        before.push_back(entry.path());

    ToolRun result = runDatasiftIn(scratch.path, scenario.arguments);

    EXPECT_EQ(result.exitStatus, scenario.exitStatus) << commandOf(scenario) << " printed:\n" << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "terminal sequences in non-terminal output";
    // This also covers the runs that must refuse to start, such as the one whose raw file is a
    // link to the input, and the one whose program file would have the input's name.
    if (scenario.recording != Recording::None && fs::is_regular_file(input)) {
        EXPECT_EQ(firstDifference(fileBytes(input), recording), "") << "the recording itself was changed";
    }
    // The expected bytes are computed from the record and not read from the golden file. As this
    // runs in update mode too, rewriting the golden files cannot hide a wrong VZ file or program
    // file in the cases that name one.
    if (!scenario.vzFile.empty()) {
        EXPECT_EQ(firstDifference(fileBytes(scratch.path / scenario.vzFile), expectedVzFile(scenario.record)),
                  "")
            << scenario.vzFile;
    }
    if (!scenario.programFile.empty()) {
        EXPECT_EQ(firstDifference(fileBytes(scratch.path / scenario.programFile),
                                  expectedProgramFile(scenario.record)),
                  "")
            << scenario.programFile;
    }

    std::string report = reportOf(scenario, result, scratch.path, before);
    fs::path golden = fs::path(GOLDEN_DIR) / (std::string(scenario.name) + ".txt");
    const char* update = std::getenv("PELMO_UPDATE_GOLDEN");
    // Only the value 1 rewrites; another value, such as 0, compares as usual. The golden file is
    // written even when a check above has failed, and the case then ends without a comparison.
    if (update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << report;
        return;
    }
    // Binary mode here and in the writing above keeps line ends and control characters of the
    // console text as they were.
    std::ifstream file(golden, std::ios::binary);
    ASSERT_TRUE(file) << "no golden file " << golden << "; run with PELMO_UPDATE_GOLDEN=1 to make it";
    std::string wanted((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps the failure message to the first differing line.
    // EXPECT_EQ would print both transcripts, hex listings included.
    EXPECT_TRUE(report == wanted) << "transcript differs from " << golden << " at "
                                  << firstDifferentLine(report, wanted);
}

// The function below turns the scenario's name into the last part of the test name, so one case
// can be picked with a filter instead of by its number in the table.
INSTANTIATE_TEST_SUITE_P(Cases, DatasiftScenario, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
