// The POSIX side of the console: which ends are terminals, the key poll without waiting, the
// signals that stop a run, and putting the terminal back the way it was on every way out.
#pragma once

#include <cstddef>
#include <termios.h>

struct Console;

struct Terminal {
    bool inputIsTerminal = false; // stdin is the terminal and the run is in its foreground: Esc can be polled
    bool outputIsTerminal = false; // stdout is a terminal: cursor sequences are sent
    bool modeChanged = false;      // stdin was switched to non-canonical input
    termios savedMode{};           // stdin's mode before the run
};

// Opens /dev/null on any closed standard stream, detects the terminals, installs the handlers for
// SIGINT, SIGTERM and SIGHUP, and switches a terminal stdin to non-canonical input without echo,
// so that keys can be read without waiting; only in the foreground. Ctrl-Z gives the terminal its
// mode back while the run is stopped, and continuing in the foreground takes it again.
void startTerminal(Terminal& terminal);

// Shows a hidden cursor and restores stdin's mode; safe to call more than once.
void restoreTerminal(Terminal& terminal, Console& console);

// The key waiting on stdin, or -1: 27 when an Esc is among the keys waiting. An escape sequence
// (a cursor key, say) is taken as one key that is not Esc.
int pollKey();

// The signal that asked the run to stop, or 0.
int stopSignal();

// Asks the run to stop at the next chunk of samples, as a signal does, but without a signal's exit
// status: the console can no longer be written.
void requestStop();

// A stop signal arrived or requestStop was called.
bool stopRequested();

// Writes as much as it can and returns how much that was, with error set to the errno of the
// failure when it is less. Retries after interrupted calls. Once a stop signal has arrived, all
// writes together wait at most half a second for a file that cannot take more (a full pipe, a
// terminal held by Ctrl-S) and then fail with EINTR, so that the run ends however slow its reader.
std::size_t writeSome(int fd, const void* data, std::size_t size, int& error);

// writeSome for all of it; false with errno set when that fails.
bool writeAll(int fd, const char* data, std::size_t size);
