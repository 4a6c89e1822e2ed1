// vzbasic as a user runs it: real files list and build back exactly; what cannot be used is said,
// with the status of its kind, and nothing is written.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Puts a 24-byte header in front of body: four bytes of magic, a 17-byte name field at offsets 4
// to 20 (TEST, then zeros), the type at 21 and the start address at 22, low byte first, so E9 7A
// is 0x7AE9. Line pointers inside body must therefore count from 0x7AE9.
std::vector<uint8_t> withHeader(uint8_t type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> file = {'V', 'Z', 'F', '0', 'T', 'E', 'S', 'T', 0, 0,    0,    0,
                                 0,   0,   0,   0,   0,   0,   0,   0,   0, type, 0xE9, 0x7A};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(Vzbasic, RealProgramsListAndBuildBackExactly) {
    const fs::path folder = FIXTURE_DIR;
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no real program files at " << folder;
    ScratchFolder scratch;
    for (const char* name : {"basic_tone_generator", "basic_hexutils", "basic_musicwriter"}) {
        SCOPED_TRACE(name);
        const fs::path original = folder / (std::string(name) + ".vz");
        const ToolRun listed = runTool(VZBASIC_PATH, scratch.path, {"list", original.string()});
        ASSERT_EQ(listed.exitStatus, 0) << listed.errors;
        const fs::path text = scratch.path / (std::string(name) + ".bas");
        putFile(text, {listed.out.begin(), listed.out.end()});
        // again.vz is overwritten on each pass, so the status check after the build must come
        // before the file is read, or a failed build would be compared through the previous
        // program's output.
        const ToolRun built = runTool(VZBASIC_PATH, scratch.path, {"build", text.string(), "-o", "again.vz"});
        ASSERT_EQ(built.exitStatus, 0) << built.errors;
        const std::vector<uint8_t> before = fileBytes(original), after = fileBytes(scratch.path / "again.vz");
        // Must hold before the std::equal below, which takes no end for the second range and would
        // read past a shorter original.
        ASSERT_EQ(after.size(), before.size());
        // The first 21 bytes are left out because build takes the name from the text file, which
        // need not match the name stored in the original.
        EXPECT_TRUE(std::equal(after.begin() + 21, after.end(), before.begin() + 21))
            << "type, start and program";
        // The name field holds 17 characters, so basic_tone_generator, 20 long, is expected as
        // BASIC_TONE_GENERA.
        const std::string wanted = fs::path(name).string().substr(0, 17);
        std::string upper(wanted);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::string(after.begin() + 4, after.begin() + 4 + upper.size()), upper)
            << "named for its file";
    }
}

TEST(Vzbasic, ListsAndBuildsAsToldAndRefusesWhatItCannotUse) {
    ScratchFolder scratch;
    putFile(scratch.path / "hello.bas",
            {'1', '0', ' ', 'p', 'r', 'i', 'n', 't', ' ', '"', 'H', 'I', '"', '\n'});
    // The tab is the fifth character of the second line, which is the 2:5 the message must give.
    putFile(scratch.path / "bad.bas", {'1', '0', ' ', 'A', '\n', '2', '0', ' ', 'B', '\t', '\n'});
    putFile(scratch.path / "code.vz", withHeader(0xF1, {0xC9}));
    putFile(scratch.path / "short.vz", {'V', 'Z', 'F'});
    // Line 10 sound, line 20 pointing back at line 10.
    putFile(scratch.path / "looped.vz",
            withHeader(0xF0, {0xEF, 0x7A, 10, 0, 0xB2, 0, 0xE9, 0x7A, 20, 0, 0x80, 0, 0, 0}));
    putFile(scratch.path / "empty.vz",
            withHeader(0xF0, {0xEF, 0x7A, 10, 0, 0x80, 0, 0xF4, 0x7A, 20, 0, 0, 0, 0}));
    struct Case {
        std::vector<std::string> arguments;
        // 0 is success, 1 a command line that cannot be used, 2 an input that cannot be used, 3
        // output that cannot be written.
        int status;
        std::string out;     // all of stdout
        std::string message; // part of stderr
    };
    // Order matters: the first case builds the hello.vz that later cases list and the checks after
    // the loop read.
    const Case cases[] = {
        {{"build", "hello.bas", "-o", "hello.vz", "--name", "Greeting"}, 0, "", ""},
        {{"list", "hello.vz"}, 0, "10 PRINT \"HI\"\n", ""},
        {{"list", "looped.vz"}, 2, "10 PRINT\n", "line 20's next-line pointer 7AE9 points back"},
        {{"list", "empty.vz"}, 0, "10 END\n20 \n", "line 20 holds nothing"},
        {{"list", "code.vz"}, 2, "", "code.vz is not a BASIC program: its type is 0xF1, machine code"},
        {{"list", "short.vz"}, 2, "", "short.vz is not a VZ program file: it has 3 bytes"},
        {{"list", "missing.vz"}, 2, "", "missing.vz: No such file or directory"},
        {{"list", "/dev/null"}, 2, "", "is not a regular file"},
        {{"build", "bad.bas", "-o", "bad.vz"}, 2, "", "bad.bas:2:5: a tab is no VZ character"},
        {{"build", "hello.bas", "-o", "hello.bas"}, 2, "", "hello.bas is the text itself"},
        {{"build", "hello.bas", "-o", "no/such/folder/x.vz"}, 3, "", "No such file or directory"},
        {{"build", "hello.bas", "-o", "x.vz", "--name", "EIGHTEEN CHARACTER"},
         1,
         "",
         "a tape name is up to 17 characters of printable ASCII"},
        {{"build", "hello.bas"}, 1, "", "build needs -o FILE.vz"},
        {{"list", "hello.vz", "-o", "x.vz"}, 1, "", "list writes no file"},
        {{"show", "hello.vz"}, 1, "", "unknown command show"},
        {{}, 1, "", "no command"},
        {{"--bogus"}, 1, "", "unknown option --bogus"},
        {{"--help"}, 0, "", ""},
        {{"-h"}, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += a + " ";
        SCOPED_TRACE(label);
        const ToolRun run = runTool(VZBASIC_PATH, scratch.path, c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.errors;
        // An empty out means stdout is not compared, so the help cases check only the status.
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
        }
        // An empty message is found at position 0, so such cases accept whatever stderr holds.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(fs::exists(scratch.path / "bad.vz")) << "nothing written for a text it cannot take";
    // Two refused cases name x.vz: the tape name of 18 characters, one over the limit, and list
    // given -o.
    EXPECT_FALSE(fs::exists(scratch.path / "x.vz"));
    const std::vector<uint8_t> hello = fileBytes(scratch.path / "hello.vz");
    // Guards the fixed offsets below, the highest being 23.
    ASSERT_GE(hello.size(), 24u);
    // A name given with --name keeps its case, unlike one derived from the file name.
    EXPECT_EQ(std::string(hello.begin(), hello.begin() + 12), std::string("VZF0Greeting"));
    EXPECT_EQ(hello[21], 0xF0);
    EXPECT_EQ(hello[22] | hello[23] << 8, 0x7AE9);
    // Every write to /dev/full fails for lack of space, so a listing that cannot be delivered must
    // end in status 3 rather than pass for success.
    const ToolRun full =
        runTool(VZBASIC_PATH, scratch.path, {"list", "hello.vz"}, RUN_TIMEOUT_SECONDS, "/dev/full");
    EXPECT_EQ(full.exitStatus, 3) << full.errors;
}

// A program file of the longest name a folder takes is written whole: the file's temporary has a
// short name of its own, not the file's name with more added.
TEST(Vzbasic, BuildsAFileOfTheLongestName) {
    ScratchFolder scratch;
    putFile(scratch.path / "hello.bas", {'1', '0', ' ', 'E', 'N', 'D', '\n'});
    // 252 characters and the extension make 255 bytes, the usual limit for one file name on Linux.
    const std::string longest = std::string(252, 'L') + ".vz";
    const ToolRun built = runTool(VZBASIC_PATH, scratch.path, {"build", "hello.bas", "-o", longest});
    EXPECT_EQ(built.exitStatus, 0) << built.errors;
    EXPECT_GE(fileBytes(scratch.path / longest).size(), 24u);
    // The text and the program both have extensions, so an entry without one is taken for a
    // leftover temporary; a name whose only dot comes first also counts as having none.
    for (const auto& entry : fs::directory_iterator(scratch.path))
        EXPECT_TRUE(entry.path().extension() != "" || entry.path().filename() == "hello.bas")
            << "left behind: " << entry.path();
}

} // namespace
