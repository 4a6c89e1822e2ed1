// datasift on a pseudo-terminal: the cursor sequences, Esc while the data is read, and the
// terminal's mode restored after every ending, Ctrl-C and SIGTERM included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "child_process.h"
#include "ending.h"
#include "run_binary.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

// Longer than any of these runs takes on a loaded machine: a run past it has hung.
constexpr int HUNG_SECONDS = 30;

struct TerminalRun {
    int master = -1, slave = -1;
    RunningChild child;
    std::string output;
    termios before{};
};

std::vector<std::string> datasiftArgv(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{DATASIFT_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// Opens a pseudo-terminal; with typeAhead, switches it to non-canonical input without echo and
// types those keys before anything starts, so that they wait in its input queue.
bool openTerminal(TerminalRun& run, const std::string& typeAhead = {}) {
    if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) return false;
    if (!typeAhead.empty()) {
        termios mode{};
        tcgetattr(run.slave, &mode);
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        tcsetattr(run.slave, TCSANOW, &mode);
        if (write(run.master, typeAhead.data(), typeAhead.size()) != static_cast<ssize_t>(typeAhead.size()))
            return false;
    }
    tcgetattr(run.slave, &run.before);
    return true;
}

// Starts datasift with stdin and stdout on the pseudo-terminal, which becomes its controlling
// terminal so that a typed Ctrl-C reaches it as SIGINT.
bool start(TerminalRun& run, const fs::path& directory, const std::vector<std::string>& arguments,
           const std::string& typeAhead = {}) {
    if (!openTerminal(run, typeAhead)) return false;
    const int master = run.master;
    run.child = startChild(ChildSetup{.argv = datasiftArgv(arguments),
                                      .workingDirectory = directory.string(),
                                      .inputFd = run.slave,
                                      .outputFd = run.slave,
                                      .inChild = [master] {
                                          close(master);
                                          setsid();
                                          ioctl(STDIN_FILENO, TIOCSCTTY, 0);
                                      }});
    return run.child.pid > 0;
}

void takeOutput(TerminalRun& run, int waitMilliseconds) {
    pollfd fd{run.master, POLLIN, 0};
    while (poll(&fd, 1, waitMilliseconds) > 0) {
        char chunk[4096];
        ssize_t got = read(run.master, chunk, sizeof chunk);
        if (got <= 0) return;
        run.output.append(chunk, static_cast<std::size_t>(got));
    }
}

// Reads output until it contains text (or the program ends, or HUNG_SECONDS pass).
bool readUntil(TerminalRun& run, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HUNG_SECONDS);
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

// Waits for the program's end while reading its output, then takes what the terminal has not
// passed on yet; returns its exit code as the shell shows it, NO_EXIT when it hung (it is killed).
int finish(TerminalRun& run, bool readWhileRunning = true) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HUNG_SECONDS);
    int exitCode = NO_EXIT;
    while (exitCode == NO_EXIT && std::chrono::steady_clock::now() < deadline) {
        if (readWhileRunning) takeOutput(run, 5);
        exitCode = waitForChild(run.child, 0);
    }
    if (exitCode == NO_EXIT) stopChild(run.child);
    if (readWhileRunning) takeOutput(run, 100);
    return exitCode;
}

// After the end: the output the terminal still holds (after a Ctrl-Q, say).
void takeRest(TerminalRun& run) {
    takeOutput(run, 100);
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
    ScratchFolder scratch;
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {}));
    EXPECT_EQ(finish(run), 1);
    EXPECT_NE(run.output.find("(for unknown formats)\r\n\x1b[79G"), std::string::npos) << run.output;
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, CursorOnForTheDataThenOffAndShownAgainAtTheEnd) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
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
    ScratchFolder scratch;
    // A name too long for the file system: the program file cannot be created.
    RecordOnTape record{.name = "\x1b[7m" + std::string(300, 'A')};
    putFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}));
    EXPECT_EQ(finish(run), 10) << run.output;
    EXPECT_NE(run.output.find("Can't create \".[7mAAA"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[7m"), std::string::npos) << "the tape's sequence reached the terminal";
    closeRun(run);
}

TEST(Terminal, EscWhileReadingDataBreaks) {
    // Typed before the run starts, the keys wait in the terminal's input until the first poll
    // after a data byte and arrive there together, however fast or slow the run is.
    const std::pair<std::string, bool> typed[] = {
        {"\x1b", true},    {"\x1b\x1b", true}, {"a\x1b", true},  {"\x1b[A\x1b", true},
        {"\x1b[A", false}, {"\x1bOP", false},  {"\x1bx", false},
    };
    for (const auto& [keys, breaks] : typed) {
        SCOPED_TRACE("typed " + testing::PrintToString(keys));
        ScratchFolder scratch;
        RecordOnTape record{.data = std::vector<uint8_t>(100, 0x55)};
        putFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
        TerminalRun run;
        ASSERT_TRUE(start(run, scratch.path, {"tape.pcm"}, keys));
        EXPECT_EQ(finish(run), breaks ? 9 : 0) << run.output;
        EXPECT_EQ(run.output.find("**BREAK**") != std::string::npos, breaks) << run.output;
        std::vector<uint8_t> program = fileBytes(scratch.path / "HELLO.BIN");
        // The keys are seen after the first data byte: a break keeps the addresses and that byte.
        EXPECT_EQ(program.size(), breaks ? 5u : 104u);
        expectCursorShownLast(run.output);
        expectModeRestored(run);
        closeRun(run);
    }
}

// Runs datasift on a recording with stdout to the write end of a pipe; the test keeps the read
// end. The pipe holds only one page, so the -content echo of a long record fills it at once.
struct PipedRun {
    RunningChild child;
    int reader = -1;
};

bool startPiped(PipedRun& run, const fs::path& directory, const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    run.reader = ends[0];
    run.child = startChild(ChildSetup{
        .argv = datasiftArgv(arguments), .workingDirectory = directory.string(), .outputFd = ends[1]});
    close(ends[1]);
    return run.child.pid > 0;
}

// A long BASIC record decoded with -content, and the files that a whole run makes of it.
struct LongRecord {
    ScratchFolder scratch;
    std::vector<uint8_t> raw, vz, program;
    LongRecord() {
        RecordOnTape record{.type = 0xF0, .data = std::vector<uint8_t>(30000, 'A')};
        putFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
        ScratchFolder whole;
        fs::copy_file(scratch.path / "tape.pcm", whole.path / "tape.pcm");
        ToolRun run = runDatasiftIn(whole.path, {"tape.pcm"});
        EXPECT_EQ(run.exitStatus, 0) << run.out;
        raw = fileBytes(whole.path / "tape.RAW");
        vz = fileBytes(whole.path / "tape.VZ");
        program = fileBytes(whole.path / "HELLO.BAS");
    }
};

// What a run stopped inside the data leaves: beginnings of the whole run's files, the VZ file and
// the program file holding the same data bytes.
void expectKeptBeginnings(const LongRecord& tape) {
    std::vector<uint8_t> raw = fileBytes(tape.scratch.path / "tape.RAW");
    std::vector<uint8_t> vz = fileBytes(tape.scratch.path / "tape.VZ");
    std::vector<uint8_t> program = fileBytes(tape.scratch.path / "HELLO.BAS");
    EXPECT_GT(program.size(), 4u) << "decoded data was not kept";
    EXPECT_LT(program.size(), tape.program.size()) << "the run was not stopped inside the data";
    EXPECT_EQ(vz.size(), program.size() + 20) << "the files were not closed with what was written";
    EXPECT_TRUE(startsWith(tape.raw, raw)) << firstDifference(raw, tape.raw);
    EXPECT_TRUE(startsWith(tape.vz, vz)) << firstDifference(vz, tape.vz);
    EXPECT_TRUE(startsWith(tape.program, program)) << firstDifference(program, tape.program);
}

struct BlockedCase {
    const char* name;
    std::vector<int> signals; // sent one right after the other
    // The run ends by the first signal it handles. Two sent together may reach their handlers in
    // either order (one that arrives while the other's handler is being entered runs first), so
    // either ends it; what matters is that the second takes nothing away from the run's end.
    std::vector<int> exitStatuses;
};

void PrintTo(const BlockedCase& blockedCase, std::ostream* out) {
    *out << blockedCase.name;
}

class BlockedConsole : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedConsole, SignalEndsTheRunAndKeepsEveryByte) {
    LongRecord tape;
    PipedRun run;
    ASSERT_TRUE(startPiped(run, tape.scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(waitUntilBlockedInWrite(run.child.pid, HUNG_SECONDS))
        << "datasift never waited for its reader";
    for (int signal : GetParam().signals)
        kill(run.child.pid, signal);
    // Nobody reads the pipe: the run must end on its own.
    const int status = waitForChild(run.child, HUNG_SECONDS);
    EXPECT_TRUE(std::ranges::find(GetParam().exitStatuses, status) != GetParam().exitStatuses.end())
        << "status " << status;
    stopChild(run.child);
    close(run.reader);
    expectKeptBeginnings(tape);
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedConsole,
                         testing::Values(BlockedCase{"Sigint", {SIGINT}, {130}},
                                         BlockedCase{"Sigterm", {SIGTERM}, {143}},
                                         BlockedCase{"Sighup", {SIGHUP}, {129}},
                                         BlockedCase{"SecondSignal", {SIGTERM, SIGINT}, {143, 130}}),
                         [](const testing::TestParamInfo<BlockedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ConsoleFailure, ReaderGoneInsideTheDataEndsWithStatus12AndKeepsTheFiles) {
    LongRecord tape;
    PipedRun run;
    ASSERT_TRUE(startPiped(run, tape.scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(waitUntilBlockedInWrite(run.child.pid, HUNG_SECONDS));
    close(run.reader);
    const int status = waitForChild(run.child, HUNG_SECONDS);
    stopChild(run.child);
    ChildResult result = collectChild(run.child, status);
    EXPECT_EQ(result.exitCode, 12);
    EXPECT_EQ(
        result.errors,
        "datasift: can't write to standard output: Broken pipe; the output files keep what was written.\n");
    expectKeptBeginnings(tape);
}

TEST(ConsoleFailure, FullOrClosedStdoutFromTheStartEndsWithStatus12) {
    enum class Sink { DevFull, PipeWithoutReader, FileAtItsSizeLimit };
    struct Case {
        const char* name;
        Sink sink;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/full", Sink::DevFull, "No space left on device"},
        {"a pipe without reader", Sink::PipeWithoutReader, "Broken pipe"},
        // A limit that the banner fits in and the next lines do not; it binds the other files too.
        {"a file at its size limit", Sink::FileAtItsSizeLimit, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
        ChildSetup setup{.argv = datasiftArgv({"tape.pcm"}), .workingDirectory = scratch.path.string()};
        if (c.sink == Sink::DevFull) {
            struct stat device {};
            if (stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode)) {
                std::cout
                    << "note: /dev/full is not the character device on this machine; that case is left out\n";
                continue;
            }
            setup.outputFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        } else if (c.sink == Sink::PipeWithoutReader) {
            int ends[2];
            ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
            close(ends[0]);
            setup.outputFd = ends[1];
        } else {
            setup.outputFd =
                open((scratch.path / "console.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            setup.inChild = [] {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{100, 100};
                setrlimit(RLIMIT_FSIZE, &limit);
            };
        }
        ChildResult result = runChild(setup, HUNG_SECONDS);
        close(setup.outputFd);
        EXPECT_EQ(result.exitCode, 12);
        EXPECT_EQ(result.errors, "datasift: can't write to standard output: " + c.reason +
                                     "; the output files keep what was written.\n");
        EXPECT_FALSE(fs::exists(scratch.path / "tape.RAW")) << "the run went on without its console";
    }
}

TEST(Terminal, ReaderGoneRestoresTheTerminal) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    TerminalRun run;
    ASSERT_TRUE(openTerminal(run));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]); // nobody reads the console
    ChildResult result = runChild(ChildSetup{.argv = datasiftArgv({"tape.pcm"}),
                                             .workingDirectory = scratch.path.string(),
                                             .inputFd = run.slave,
                                             .outputFd = out[1]},
                                  HUNG_SECONDS);
    close(out[1]);
    EXPECT_EQ(result.exitCode, 12) << result.errors;
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, EscFromAPipeIsNoKeyPress) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(write(in[1], "\x1b\x1b\x1b", 3), 3);
    close(in[1]);
    ChildResult result = runChild(ChildSetup{.argv = datasiftArgv({"tape.pcm"}),
                                             .workingDirectory = scratch.path.string(),
                                             .inputFd = in[0]},
                                  HUNG_SECONDS);
    close(in[0]);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Terminal, ClosedStandardStreamsKeepTheConsoleOutOfTheFiles) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    ChildResult result = runChild(ChildSetup{.argv = datasiftArgv({"tape.pcm"}),
                                             .workingDirectory = scratch.path.string(),
                                             .inChild =
                                                 [] {
                                                     close(STDIN_FILENO);
                                                     close(STDOUT_FILENO);
                                                     close(STDERR_FILENO);
                                                 }},
                                  HUNG_SECONDS);
    EXPECT_EQ(result.exitCode, 0);
    // The raw file holds the decoded bytes only: the last 150 leader bytes and the record.
    std::vector<uint8_t> wanted = tapeBytes(RecordOnTape{});
    wanted.erase(wanted.begin(), wanted.end() - 186);
    EXPECT_EQ(firstDifference(fileBytes(scratch.path / "tape.RAW"), wanted), "");
    EXPECT_EQ(firstDifference(fileBytes(scratch.path / "HELLO.BIN"), {0x00, 0x80, 0x02, 0x80, 0x01, 0x02}),
              "");
}

// A tiny shell for job control: a session of its own on a new pseudo-terminal, with datasift as
// a job in its own process group, in the foreground or the background. The shell tells the test
// "S" when the job stops and continues it in the foreground when the test answers; its exit
// status is the job's.
struct Job {
    int master = -1, slave = -1;
    int reports = -1, answers = -1;
    RunningChild shell;
    std::string output;
    termios before{};
};

// The shell's body; it runs in the child that startChild makes and never returns.
[[noreturn]] void runShell(int slave, int reports, int answers, const fs::path& directory,
                           const std::vector<std::string>& arguments, bool foreground) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    signal(SIGTTOU, SIG_IGN);
    int go[2];
    if (pipe(go) != 0) _exit(120);
    std::vector<std::string> argv = datasiftArgv(arguments);
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        char ready;
        if (read(go[0], &ready, 1) != 1) _exit(121);
        signal(SIGTTOU, SIG_DFL);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execv(DATASIFT_PATH, pointers.data());
        _exit(127);
    }
    setpgid(child, child);
    if (foreground) tcsetpgrp(slave, child);
    if (write(go[1], "g", 1) != 1) _exit(122);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) != child) _exit(123);
        if (WIFSTOPPED(status)) {
            tcsetpgrp(slave, getpgrp());
            char answer;
            if (write(reports, "S", 1) != 1 || read(answers, &answer, 1) != 1) _exit(124);
            tcsetpgrp(slave, child);
            kill(-child, SIGCONT);
            continue;
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    }
}

bool startJob(Job& job, const fs::path& directory, const std::vector<std::string>& arguments,
              bool foreground) {
    int toTest[2], fromTest[2];
    if (openpty(&job.master, &job.slave, nullptr, nullptr, nullptr) != 0 || pipe(toTest) != 0 ||
        pipe(fromTest) != 0)
        return false;
    tcgetattr(job.slave, &job.before);
    const int slave = job.slave, reports = toTest[1], answers = fromTest[0];
    job.shell = startChild(ChildSetup{.argv = {DATASIFT_PATH}, .inChild = [=] {
                                          runShell(slave, reports, answers, directory, arguments, foreground);
                                      }});
    close(toTest[1]);
    close(fromTest[0]);
    job.reports = toTest[0];
    job.answers = fromTest[1];
    return job.shell.pid > 0;
}

// Drains the job's output until it contains text, the shell reports a stop ('S'), or the shell
// ends; returns what happened: 'T' text seen, 'S' stopped, 'E' ended, '?' timed out.
char watchJob(Job& job, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HUNG_SECONDS);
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HUNG_SECONDS);
    int exitCode = NO_EXIT;
    while (exitCode == NO_EXIT && std::chrono::steady_clock::now() < deadline) {
        watchJob(job, "");
        exitCode = waitForChild(job.shell, 0);
    }
    stopChild(job.shell);
    close(job.master);
    close(job.slave);
    close(job.reports);
    close(job.answers);
    return exitCode;
}

TEST(Terminal, RunInTheBackgroundLeavesTheTerminalAlone) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", makeRecording(RecordOnTape{}, SignalShape{}));
    Job job;
    ASSERT_TRUE(startJob(job, scratch.path, {"tape.pcm"}, false));
    EXPECT_EQ(watchJob(job, "All done"), 'T') << "the job stopped or failed:\n" << job.output;
    termios after{};
    tcgetattr(job.slave, &after);
    EXPECT_EQ(after.c_lflag, job.before.c_lflag);
    EXPECT_EQ(endJob(job), 0) << job.output;
}

TEST(Terminal, CtrlZGivesTheModeBackAndContinuingTakesItAgain) {
    ScratchFolder scratch;
    RecordOnTape record{.type = 0xF0, .data = std::vector<uint8_t>(30000, 'A')};
    putFile(scratch.path / "tape.pcm", makeRecording(record, SignalShape{}));
    Job job;
    ASSERT_TRUE(startJob(job, scratch.path, {"tape.pcm", "-content"}, true));
    ASSERT_EQ(watchJob(job, "Length:"), 'T') << job.output;
    ASSERT_EQ(write(job.master, "\x13\x1a", 2), 2); // hold the output inside the data, then Ctrl-Z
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
    bool typeCtrlC; // else send SIGTERM
    int exitStatus;
    bool interruptedShown; // Ctrl-C lets the held output go on (IXON), SIGTERM does not
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) {
    *out << signalCase.name;
}

class TerminalSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignal, StopsClosesFilesAndRestoresTheTerminal) {
    LongRecord tape;
    TerminalRun run;
    ASSERT_TRUE(start(run, tape.scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(readUntil(run, "Length:")) << run.output;
    // Hold the terminal's output (Ctrl-S) until the program waits inside the data, then stop it.
    ASSERT_EQ(write(run.master, "\x13", 1), 1);
    ASSERT_TRUE(waitUntilBlockedInWrite(run.child.pid, HUNG_SECONDS))
        << "datasift never waited for the terminal";
    if (GetParam().typeCtrlC) {
        ASSERT_EQ(write(run.master, "\x03", 1), 1);
    } else {
        kill(run.child.pid, SIGTERM);
    }
    EXPECT_EQ(finish(run), GetParam().exitStatus) << run.output;
    ASSERT_EQ(write(run.master, "\x11", 1), 1);
    takeRest(run);
    EXPECT_EQ(run.output.find("Interrupted.") != std::string::npos, GetParam().interruptedShown)
        << run.output;
    expectKeptBeginnings(tape);
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

TEST(Terminal, CtrlBackslashQuitsWithTheModeRestored) {
    LongRecord tape;
    TerminalRun run;
    ASSERT_TRUE(start(run, tape.scratch.path, {"tape.pcm", "-content"}));
    ASSERT_TRUE(readUntil(run, "Length:")) << run.output;
    ASSERT_EQ(write(run.master, "\x13", 1), 1); // hold the output inside the data
    ASSERT_TRUE(waitUntilBlockedInWrite(run.child.pid, HUNG_SECONDS));
    ASSERT_EQ(write(run.master, "\x1c", 1), 1);
    EXPECT_EQ(finish(run), SIGNAL_EXIT_BASE + SIGQUIT) << "Ctrl-\\ did not quit the run:\n" << run.output;
    ASSERT_EQ(write(run.master, "\x11", 1), 1);
    takeRest(run);
    expectCursorShownLast(run.output);
    expectModeRestored(run);
    closeRun(run);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         testing::Values(SignalCase{"CtrlC", true, 130, true},
                                         SignalCase{"Sigterm", false, 143, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
