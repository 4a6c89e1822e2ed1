#include "host/signal_finish.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// These two stay outside the desktop's record: a signal handler may touch only a volatile
// sig_atomic_t and call write(), and the record is no such thing.
volatile std::sig_atomic_t stopSignal = 0;
// The handler writes a byte here, so that a waiting event loop wakes up for it.
int wakeFds[2] = {-1, -1};

void noteStopSignal(int number) {
    if (stopSignal == 0) stopSignal = number;
    if (wakeFds[1] >= 0) {
        // write may change errno, which the interrupted code may be about to read.
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
        errno = saved;
    }
}

} // namespace

void catchStopSignals() {
    if (wakeFds[0] < 0 && pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds[0] = wakeFds[1] = -1;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : STOP_SIGNALS)
        sigaction(number, &action, nullptr);
}

int pendingStopSignal() {
    return stopSignal;
}

void quitEventLoopOnStopSignal() {
    if (wakeFds[0] < 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    // The byte is never read, so the pipe stays readable and the notifier also fires for a signal
    // that came before it existed.
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    if (stopSignal != 0) QCoreApplication::quit();
}

void endByPendingSignal() {
    const int number = stopSignal;
    if (number == 0) return;
    std::signal(number, SIG_DFL);
    std::raise(number);
}
