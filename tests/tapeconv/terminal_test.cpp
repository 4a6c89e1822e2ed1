// datasift on a pseudo-terminal: the cursor sequences, Esc while the data is read, and the
// terminal's mode restored after every ending, Ctrl-C and SIGTERM included.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "run_binary.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

struct TerminalRun {
    int master = -1, slave = -1;
    pid_t child = -1;
    std::string output;
    termios before{};
};

// Starts datasift with stdin and stdout on a new pseudo-terminal, which becomes its controlling
// terminal so that a typed Ctrl-C reaches it as SIGINT.
bool start(TerminalRun& run, const fs::path& directory, std::vector<std::string> arguments) {
    if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) return false;
    tcgetattr(run.slave, &run.before);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(DATASIFT_PATH));
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    run.child = fork();
    if (run.child == 0) {
        setsid();
        ioctl(run.slave, TIOCSCTTY, 0);
        dup2(run.slave, STDIN_FILENO);
        dup2(run.slave, STDOUT_FILENO);
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDERR_FILENO);
        close(run.master);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execv(DATASIFT_PATH, argv.data());
        _exit(127);
    }
    return run.child > 0;
}

// Reads output until it contains text (or the program ends, or a few seconds pass).
bool readUntil(TerminalRun& run, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (run.output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd fd{run.master, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char chunk[4096];
        ssize_t got = read(run.master, chunk, sizeof chunk);
        if (got <= 0) return false;
        run.output.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

// Reads the rest of the output and waits for the program; returns its exit status.
int finish(TerminalRun& run) {
    int status = 0;
    bool exited = false;
    for (;;) {
        pollfd fd{run.master, POLLIN, 0};
        if (poll(&fd, 1, exited ? 0 : 20) > 0) {
            char chunk[4096];
            ssize_t got = read(run.master, chunk, sizeof chunk);
            if (got > 0) {
                run.output.append(chunk, static_cast<std::size_t>(got));
                continue;
            }
        }
        if (exited) break;
        exited = waitpid(run.child, &status, WNOHANG) == run.child;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void expectModeRestored(const TerminalRun& run) {
    termios after{};
    ASSERT_EQ(tcgetattr(run.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, run.before.c_lflag) << "local modes not restored";
    EXPECT_EQ(after.c_iflag, run.before.c_iflag);
    EXPECT_EQ(after.c_cc[VMIN], run.before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], run.before.c_cc[VTIME]);
}

void closeRun(TerminalRun& run) {
    close(run.master);
    close(run.slave);
}

// The cursor is shown again when the program ends, whatever it switched off before.
void expectCursorShownLast(const std::string& output) {
    std::size_t hidden = output.rfind("\x1b[?25l");
    std::size_t shown = output.rfind("\x1b[?25h");
    if (hidden != std::string::npos) {
        EXPECT_TRUE(shown != std::string::npos && shown > hidden) << "cursor left hidden";
    }
}

TEST(Terminal, HelpEndsByMovingToColumn79) {
    ScratchDirectory scratch;
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {}));
    EXPECT_EQ(finish(run), 1);
    EXPECT_NE(run.output.find("(for unknown formats)\r\n\x1b[79G"), std::string::npos) << run.output;
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, CursorOnForTheDataThenOffAndShownAgainAtTheEnd) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}));
    EXPECT_EQ(finish(run), 0) << run.output;
    std::size_t on = run.output.find("\x1b[?25h");
    std::size_t off = run.output.find("\x1b[?25l");
    std::size_t checksum = run.output.find("Checksum is ok!");
    EXPECT_TRUE(on < off && off < checksum) << run.output;
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, EscWhileReadingDataBreaks) {
    ScratchDirectory scratch;
    RecordOnTape record{.data = std::vector<uint8_t>(100, 0x55)};
    writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}));
    // Typed at once; it waits in the terminal's input until the first poll after a data byte.
    ASSERT_EQ(write(run.master, "\x1b", 1), 1);
    EXPECT_EQ(finish(run), 9) << run.output;
    EXPECT_NE(run.output.find("**BREAK**"), std::string::npos) << run.output;
    std::vector<uint8_t> program = readFile(scratch.path / "HELLO.BIN");
    EXPECT_GT(program.size(), 4u);
    EXPECT_LT(program.size(), 104u);
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, ReaderGoneStillWritesTheFilesAndRestoresTheTerminal) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    int master = -1, slave = -1, out[2];
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // nobody reads the console
    termios before{};
    tcgetattr(slave, &before);
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (chdir(scratch.path.c_str()) != 0) _exit(126);
        execl(DATASIFT_PATH, DATASIFT_PATH, "tape.pcm", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(scratch.path / "HELLO.BIN").size(), 6u);
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "local modes not restored";
    close(master);
    close(slave);
}

TEST(Terminal, EscFromAPipeIsNoKeyPress) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(write(in[1], "\x1b\x1b\x1b", 3), 3);
    close(in[1]);
    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        if (chdir(scratch.path.c_str()) != 0) _exit(126);
        execl(DATASIFT_PATH, DATASIFT_PATH, "tape.pcm", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

struct SignalCase {
    const char* name;
    bool typeCtrlC;  // else send SIGTERM
    int exitStatus;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) { *out << signalCase.name; }

class TerminalSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignal, StopsClosesFilesAndRestoresTheTerminal) {
    ScratchDirectory scratch;
    RecordOnTape record{.type = 0xF0, .data = std::vector<uint8_t>(30000, 'A')};
    writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(readUntil(run, "Length:")) << run.output;
    // Stop the terminal's output (Ctrl-S) so the program is held inside the data, then stop it.
    ASSERT_EQ(write(run.master, "\x13", 1), 1);
    usleep(200000);
    if (GetParam().typeCtrlC) {
        ASSERT_EQ(write(run.master, "\x03", 1), 1);
    } else {
        kill(run.child, SIGTERM);
    }
    usleep(200000);
    ASSERT_EQ(write(run.master, "\x11", 1), 1);
    EXPECT_EQ(finish(run), GetParam().exitStatus) << run.output;
    EXPECT_NE(run.output.find("Interrupted."), std::string::npos);
    std::vector<uint8_t> program = readFile(scratch.path / "HELLO.BAS");
    std::vector<uint8_t> vz = readFile(scratch.path / "tape.VZ");
    EXPECT_GT(program.size(), 4u) << "decoded data was not kept";
    EXPECT_LT(program.size(), 30004u) << "the run was not stopped";
    EXPECT_EQ(vz.size(), program.size() + 20) << "the files were not closed with what was written";
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         testing::Values(SignalCase{"CtrlC", true, 130}, SignalCase{"Sigterm", false, 143}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
