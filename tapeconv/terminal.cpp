#include "terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include "console.h"
#include "ending.h"

namespace {

volatile sig_atomic_t receivedSignal = 0;
volatile sig_atomic_t stopAsked = 0; // the console broke: stop as a signal would, without its status
// Copies of both modes for the signal handlers, which switch between them on their own.
termios originalMode{};
termios pollingMode{};
volatile sig_atomic_t managesTerminal = 0; // stdin was taken over at the start
volatile sig_atomic_t pollingActive = 0;   // the polling mode is in force now
volatile sig_atomic_t handlerShowsCursor = 0;

bool inForeground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Gives the terminal its mode and cursor back from inside a signal handler; the cursor only when
// the terminal takes the sequence now, since a terminal held by Ctrl-S would keep the handler.
void restoreFromHandler() {
    if (pollingActive) tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
    static const char SHOW_CURSOR[] = "\x1b[?25h";
    pollfd ready{STDOUT_FILENO, POLLOUT, 0};
    if (handlerShowsCursor && poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0) {
        ssize_t ignored = write(STDOUT_FILENO, SHOW_CURSOR, sizeof SHOW_CURSOR - 1);
        (void)ignored;
    }
}

// A signal asks the run to stop: it closes its files and restores the terminal itself. A write
// blocked on a console nobody reads (a full pipe, a terminal held by Ctrl-S) returns at the signal,
// and later writes wait no more than writeSome allows; a signal that lands just before a blocking
// call would leave that call waiting, so from the first signal on a timer interrupts every blocked
// call ten times a second. The run then ends within a second, so a second signal has nothing left
// to do: leaving at once from here would lose what the output files still hold in memory.
void onStopSignal(int signal) {
    if (receivedSignal != 0) return;
    receivedSignal = signal;
    itimerval every{{0, 100000}, {0, 100000}};
    setitimer(ITIMER_REAL, &every, nullptr);
}

void onTimer(int) {}

// Ctrl-\ quits at once, as it always does, but not with echo and line input still switched off.
void onQuit(int) {
    restoreFromHandler();
    signal(SIGQUIT, SIG_DFL);
    raise(SIGQUIT);
}

void installHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// Ctrl-Z: give the shell its mode back, then stop as usual (the signal raised here is delivered
// once the handler returns).
void onSuspend(int) {
    int savedErrno = errno;
    if (pollingActive) {
        tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
        pollingActive = 0;
    }
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    errno = savedErrno;
}

// Continued: take the terminal again, but only in the foreground, where it is ours to change.
void onResume(int) {
    int savedErrno = errno;
    installHandler(SIGTSTP, onSuspend, SA_RESTART);
    if (managesTerminal && !pollingActive && inForeground() &&
        tcsetattr(STDIN_FILENO, TCSANOW, &pollingMode) == 0)
        pollingActive = 1;
    errno = savedErrno;
}

} // namespace

void startTerminal(Terminal& terminal) {
    // A closed standard stream would hand its number to the next file opened, the recording or an
    // output file, and the console text would then be written into that file: fill the gaps with
    // /dev/null first.
    for (int fd = open("/dev/null", O_RDWR); fd >= 0; fd = open("/dev/null", O_RDWR)) {
        if (fd > STDERR_FILENO) {
            close(fd);
            break;
        }
    }
    receivedSignal = 0;
    stopAsked = 0;
    // A run started in the background leaves the terminal alone: changing its mode from there
    // would stop the run, and its keys belong to the shell.
    terminal.inputIsTerminal = isatty(STDIN_FILENO) == 1 && inForeground();
    terminal.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    installHandler(SIGINT, onStopSignal,
                   0); // no SA_RESTART: a blocked read or write returns so the run can stop
    installHandler(SIGTERM, onStopSignal, 0);
    installHandler(SIGHUP, onStopSignal, 0);
    installHandler(SIGALRM, onTimer, 0);
    installHandler(SIGQUIT, onQuit, 0);
    // A reader that goes away (datasift ... | head) makes console writes fail instead of killing
    // the run with the terminal still switched over: the run ends with its files closed and says
    // so on stderr.
    signal(SIGPIPE, SIG_IGN);
    handlerShowsCursor = terminal.outputIsTerminal ? 1 : 0;
    if (!terminal.inputIsTerminal || tcgetattr(STDIN_FILENO, &terminal.savedMode) != 0) return;
    originalMode = terminal.savedMode;
    pollingMode = terminal.savedMode;
    pollingMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    pollingMode.c_cc[VMIN] = 0;
    pollingMode.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &pollingMode) != 0) return;
    terminal.modeChanged = true;
    managesTerminal = 1;
    pollingActive = 1;
    installHandler(SIGTSTP, onSuspend, SA_RESTART);
    installHandler(SIGCONT, onResume, SA_RESTART);
}

void restoreTerminal(Terminal& terminal, Console& console) {
    if (console.cursorHidden) cursorOn(console);
    if (terminal.modeChanged) {
        signal(SIGTSTP, SIG_DFL);
        signal(SIGCONT, SIG_DFL);
        if (pollingActive) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.savedMode);
        pollingActive = 0;
        managesTerminal = 0;
        terminal.modeChanged = false;
    }
}

int pollKey() {
    if (!pollingActive) return -1; // suspended and continued in the background: not our keys
    unsigned char keys[64];
    ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
    if (count <= 0) return -1;
    // Keys typed ahead come in together, so an Esc may follow other keys or another Esc. It only
    // stands for something else as the start of a cursor or function key (ESC [ ... final byte,
    // ESC O x) or of an Alt combination (ESC x).
    int first = -1;
    for (ssize_t i = 0; i < count;) {
        if (keys[i] != 27) {
            if (first < 0) first = keys[i];
            ++i;
            continue;
        }
        if (i + 1 == count || keys[i + 1] == 27) return 27;
        if (keys[i + 1] == '[') {
            for (i += 2; i < count && (keys[i] < 0x40 || keys[i] > 0x7E); ++i) {
            }
            ++i;
        } else {
            i += keys[i + 1] == 'O' ? 3 : 2;
        }
        if (first < 0) first = 0;
    }
    return first;
}

int stopSignal() {
    return receivedSignal;
}

void requestStop() {
    stopAsked = 1;
}

bool stopRequested() {
    return receivedSignal != 0 || stopAsked != 0;
}

namespace {

// Half a second for the console after a stop signal, so that the run still ends within a second.
constexpr int STOP_WRITE_BUDGET_MS = 500;

// Once a stop signal has arrived, how many milliseconds are left for the last console text
// ("Interrupted.") to get through to a slow reader; 0 when the time is up.
int millisecondsLeftToStop() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point deadline{};
    if (deadline == Clock::time_point{})
        deadline = Clock::now() + std::chrono::milliseconds(STOP_WRITE_BUDGET_MS);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

std::size_t writeSome(int fd, const void* data, std::size_t size, int& error) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    error = 0;
    while (done < size) {
        if (receivedSignal != 0) {
            pollfd ready{fd, POLLOUT, 0};
            int waited = poll(&ready, 1, millisecondsLeftToStop());
            if (waited < 0 && errno == EINTR) continue;
            if (waited != 1 || (ready.revents & POLLOUT) == 0) {
                error = EINTR;
                return done;
            }
        }
        ssize_t written = write(fd, bytes + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return done;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    int error = 0;
    if (writeSome(fd, data, size, error) == size) return true;
    errno = error;
    return false;
}
