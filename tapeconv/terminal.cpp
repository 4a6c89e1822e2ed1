#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "console.h"
#include "ending.h"

namespace {

volatile sig_atomic_t receivedSignal = 0;
// A copy of the saved mode for the signal handler, which may have to restore it on its own.
termios handlerMode{};
volatile sig_atomic_t handlerModeValid = 0;
volatile sig_atomic_t handlerShowsCursor = 0;

// The first signal asks the run to stop: it closes its files and restores the terminal itself.
// A second one means the run did not get there, so restore the mode here and leave at once.
void onStopSignal(int signal) {
    if (receivedSignal != 0) {
        if (handlerModeValid) tcsetattr(STDIN_FILENO, TCSANOW, &handlerMode);
        static const char SHOW_CURSOR[] = "\x1b[?25h";
        if (handlerShowsCursor) {
            ssize_t ignored = write(STDOUT_FILENO, SHOW_CURSOR, sizeof SHOW_CURSOR - 1);
            (void)ignored;
        }
        _exit(SIGNAL_EXIT_BASE + signal);
    }
    receivedSignal = signal;
}

void installHandler(int signal) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns so the run can stop
    sigaction(signal, &action, nullptr);
}

}  // namespace

void startTerminal(Terminal& terminal) {
    receivedSignal = 0;
    terminal.inputIsTerminal = isatty(STDIN_FILENO) == 1;
    terminal.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    installHandler(SIGINT);
    installHandler(SIGTERM);
    installHandler(SIGHUP);
    // A reader that goes away (datasift ... | head) makes console writes fail instead of killing
    // the run with the terminal still switched over; the files are still written.
    signal(SIGPIPE, SIG_IGN);
    handlerShowsCursor = terminal.outputIsTerminal ? 1 : 0;
    if (!terminal.inputIsTerminal || tcgetattr(STDIN_FILENO, &terminal.savedMode) != 0) return;
    handlerMode = terminal.savedMode;
    handlerModeValid = 1;
    termios polling = terminal.savedMode;
    polling.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    polling.c_cc[VMIN] = 0;
    polling.c_cc[VTIME] = 0;
    terminal.modeChanged = tcsetattr(STDIN_FILENO, TCSANOW, &polling) == 0;
}

void restoreTerminal(Terminal& terminal, Console& console) {
    if (console.cursorHidden) cursorOn(console);
    if (terminal.modeChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.savedMode);
        terminal.modeChanged = false;
    }
    handlerModeValid = 0;
}

int pollKey() {
    unsigned char keys[16];
    ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
    if (count <= 0) return -1;
    if (count > 1 && keys[0] == 27) return 0;
    return keys[0];
}

int stopSignal() { return receivedSignal; }

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR && receivedSignal == 0) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
