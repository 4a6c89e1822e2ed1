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

// The argument vector of datasift with these arguments; it points into arguments.
std::vector<char*> datasiftArgv(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(DATASIFT_PATH));
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts datasift with stdin and stdout on a new pseudo-terminal, which becomes its controlling
// terminal so that a typed Ctrl-C reaches it as SIGINT.
bool start(TerminalRun& run, const fs::path& directory, std::vector<std::string> arguments) {
    if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) return false;
    tcgetattr(run.slave, &run.before);
    std::vector<char*> argv = datasiftArgv(arguments);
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
        // After the exit, wait a little for output the terminal has not passed on yet.
        if (poll(&fd, 1, exited ? 100 : 20) > 0) {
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

TEST(Terminal, TapeNameInAFileErrorSendsNoSequences) {
    ScratchDirectory scratch;
    // A name too long for the file system: the program file cannot be created.
    RecordOnTape record{.name = "\x1b[7m" + std::string(300, 'A')};
    writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}));
    EXPECT_EQ(finish(run), 10) << run.output;
    EXPECT_NE(run.output.find("Can't create \".[7mAAA"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[7m"), std::string::npos) << "the tape's sequence reached the terminal";
    closeRun(run);
}

TEST(Terminal, EscWhileReadingDataBreaks) {
    // Typed at once, the keys wait in the terminal's input until the first poll after a data
    // byte and arrive there together.
    const std::pair<std::string, bool> typed[] = {
        {"\x1b", true}, {"\x1b\x1b", true}, {"a\x1b", true}, {"\x1b[A\x1b", true}, {"\x1b[A", false}, {"\x1bOP", false}, {"\x1bx", false},
    };
    for (const auto& [keys, breaks] : typed) {
        SCOPED_TRACE("typed " + testing::PrintToString(keys));
        ScratchDirectory scratch;
        RecordOnTape record{.data = std::vector<uint8_t>(100, 0x55)};
        writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
        TerminalRun run;
        ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}));
        ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        EXPECT_EQ(finish(run), breaks ? 9 : 0) << run.output;
        EXPECT_EQ(run.output.find("**BREAK**") != std::string::npos, breaks) << run.output;
        std::vector<uint8_t> program = readFile(scratch.path / "HELLO.BIN");
        EXPECT_GT(program.size(), 4u);
        EXPECT_LE(program.size(), breaks ? 103u : 104u);
        expectCursorShownLast(run.output);
        expectModeRestored(run);
        closeRun(run);
    }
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

TEST(Terminal, ClosedStandardStreamsKeepTheConsoleOutOfTheFiles) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    pid_t child = fork();
    if (child == 0) {
        if (chdir(scratch.path.c_str()) != 0) _exit(126);
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        execl(DATASIFT_PATH, DATASIFT_PATH, "tape.pcm", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The raw file holds the decoded bytes only: the last 150 leader bytes and the record.
    std::vector<uint8_t> wanted = tapeBytes(RecordOnTape{});
    wanted.erase(wanted.begin(), wanted.end() - 186);
    EXPECT_EQ(firstDifference(readFile(scratch.path / "tape.RAW"), wanted), "");
    EXPECT_EQ(firstDifference(readFile(scratch.path / "HELLO.BIN"), {0x00, 0x80, 0x02, 0x80, 0x01, 0x02}), "");
}

// A tiny shell for job control: a session of its own on a new pseudo-terminal, with datasift as
// a job in its own process group, in the foreground or the background. The shell tells the test
// "S" when the job stops and continues it in the foreground when the test answers; its exit
// status is the job's.
struct Job {
    int master = -1, slave = -1;
    int reports = -1, answers = -1;
    pid_t shell = -1;
    std::string output;
    termios before{};
};

bool startJob(Job& job, const fs::path& directory, std::vector<std::string> arguments, bool foreground) {
    int toTest[2], fromTest[2];
    if (openpty(&job.master, &job.slave, nullptr, nullptr, nullptr) != 0 || pipe(toTest) != 0 || pipe(fromTest) != 0) return false;
    tcgetattr(job.slave, &job.before);
    std::vector<char*> argv = datasiftArgv(arguments);
    job.shell = fork();
    if (job.shell == 0) {
        setsid();
        ioctl(job.slave, TIOCSCTTY, 0);
        signal(SIGTTOU, SIG_IGN);
        int go[2];
        if (pipe(go) != 0) _exit(120);
        pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            char ready;
            if (read(go[0], &ready, 1) != 1) _exit(121);
            signal(SIGTTOU, SIG_DFL);
            dup2(job.slave, STDIN_FILENO);
            dup2(job.slave, STDOUT_FILENO);
            if (chdir(directory.c_str()) != 0) _exit(126);
            execv(DATASIFT_PATH, argv.data());
            _exit(127);
        }
        setpgid(child, child);
        if (foreground) tcsetpgrp(job.slave, child);
        if (write(go[1], "g", 1) != 1) _exit(122);
        for (;;) {
            int status = 0;
            if (waitpid(child, &status, WUNTRACED) != child) _exit(123);
            if (WIFSTOPPED(status)) {
                tcsetpgrp(job.slave, getpgrp());
                char answer;
                if (write(toTest[1], "S", 1) != 1 || read(fromTest[0], &answer, 1) != 1) _exit(124);
                tcsetpgrp(job.slave, child);
                kill(-child, SIGCONT);
                continue;
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
        }
    }
    close(toTest[1]);
    close(fromTest[0]);
    job.reports = toTest[0];
    job.answers = fromTest[1];
    return job.shell > 0;
}

// Drains the job's output until it contains text, the shell reports a stop ('S'), or the shell
// ends; returns what happened: 'T' text seen, 'S' stopped, 'E' ended, '?' timed out.
char watchJob(Job& job, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!text.empty() && job.output.find(text) != std::string::npos) return 'T';
        pollfd fds[2] = {{job.master, POLLIN, 0}, {job.reports, POLLIN, 0}};
        if (poll(fds, 2, 20) < 0) return '?';
        if (fds[0].revents & POLLIN) {
            char chunk[4096];
            ssize_t got = read(job.master, chunk, sizeof chunk);
            if (got > 0) job.output.append(chunk, static_cast<std::size_t>(got));
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char report = 0;
            if (read(job.reports, &report, 1) == 1) return report;
            // The shell has ended: take the rest of the output before judging it.
            // The terminal passes on the last output a moment after it was written.
            for (pollfd rest{job.master, POLLIN, 0}; poll(&rest, 1, 100) > 0;) {
                char chunk[4096];
                ssize_t got = read(job.master, chunk, sizeof chunk);
                if (got <= 0) break;
                job.output.append(chunk, static_cast<std::size_t>(got));
            }
            return !text.empty() && job.output.find(text) != std::string::npos ? 'T' : 'E';
        }
    }
    return '?';
}

int endJob(Job& job) {
    int status = 0;
    while (waitpid(job.shell, &status, WNOHANG) == 0) {
        if (watchJob(job, "") == '?') kill(job.shell, SIGKILL);
    }
    close(job.master);
    close(job.slave);
    close(job.reports);
    close(job.answers);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Terminal, RunInTheBackgroundLeavesTheTerminalAlone) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    Job job;
    ASSERT_TRUE(startJob(job, scratch.path, {"tape.pcm"}, false));
    EXPECT_EQ(watchJob(job, "All done"), 'T') << "the job stopped or failed:\n" << job.output;
    termios after{};
    tcgetattr(job.slave, &after);
    EXPECT_EQ(after.c_lflag, job.before.c_lflag);
    EXPECT_EQ(endJob(job), 0) << job.output;
}

TEST(Terminal, CtrlZGivesTheModeBackAndContinuingTakesItAgain) {
    ScratchDirectory scratch;
    RecordOnTape record{.type = 0xF0, .data = std::vector<uint8_t>(30000, 'A')};
    writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    Job job;
    ASSERT_TRUE(startJob(job, scratch.path, {"tape.pcm", "-content"}, true));
    ASSERT_EQ(watchJob(job, "Length:"), 'T') << job.output;
    ASSERT_EQ(write(job.master, "\x13\x1a", 2), 2);  // hold the output inside the data, then Ctrl-Z
    ASSERT_EQ(watchJob(job, ""), 'S') << job.output;
    termios stopped{};
    tcgetattr(job.slave, &stopped);
    EXPECT_EQ(stopped.c_lflag, job.before.c_lflag) << "the mode was not given back while stopped";
    ASSERT_EQ(write(job.answers, "c", 1), 1);
    // Continued in the foreground, Esc must be seen as a key again.
    ASSERT_EQ(write(job.master, "\x1b\x11", 2), 2);
    EXPECT_EQ(endJob(job), 9) << job.output;
    EXPECT_NE(job.output.find("**BREAK**"), std::string::npos);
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

TEST(Terminal, CtrlBackslashQuitsWithTheModeRestored) {
    ScratchDirectory scratch;
    RecordOnTape record{.type = 0xF0, .data = std::vector<uint8_t>(30000, 'A')};
    writeFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(readUntil(run, "Length:")) << run.output;
    ASSERT_EQ(write(run.master, "\x13", 1), 1);  // hold the output inside the data
    usleep(200000);
    ASSERT_EQ(write(run.master, "\x1c", 1), 1);
    usleep(200000);
    ASSERT_EQ(write(run.master, "\x11", 1), 1);
    EXPECT_EQ(finish(run), -1) << "Ctrl-\\ did not quit the run:\n" << run.output;
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         testing::Values(SignalCase{"CtrlC", true, 130}, SignalCase{"Sigterm", false, 143}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
