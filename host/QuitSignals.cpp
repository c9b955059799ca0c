#include "QuitSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>
#endif

Q_LOGGING_CATEGORY(lcQuitSignals, "covenly.host.signals", QtWarningMsg)

namespace covenly {

#ifdef Q_OS_UNIX
namespace {

// [0] is written by the handler, [1] read by the event loop. One pair per process.
int signalSockets[2] = {-1, -1};
// The signals given to the handler, to give back to their default on the way out.
std::vector<int> handledSignals;

extern "C" void onQuitSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full socket already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

// The signals that end the program as closing its window does; SIGHUP comes when the terminal it was
// started from closes.
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

bool ignoredAtStart(int signalNumber) {
    struct sigaction current = {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

bool installHandler(int signalNumber) {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // A repeated signal takes the same path: tools such as timeout(1) send one to the process and
    // another to its group, and the second must not cut the draft write short.
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

void restoreDefault(int signalNumber) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent) {
    if (signalSockets[0] != -1) {
        qCWarning(lcQuitSignals) << "quit signals are already handled";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qCWarning(lcQuitSignals) << "no socket pair for quit signals; they end the program at once";
        return;
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    for (int signalNumber : kQuitSignals) {
        // Started through nohup(1), the program outlives its terminal, as asked.
        if (signalNumber == SIGHUP && ignoredAtStart(SIGHUP)) {
            continue;
        }
        if (installHandler(signalNumber)) {
            handledSignals.push_back(signalNumber);
        } else {
            qCWarning(lcQuitSignals) << "signal" << signalNumber << "cannot be handled";
        }
    }
}

QuitSignals::~QuitSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    for (int signalNumber : handledSignals) {
        restoreDefault(signalNumber);
    }
    handledSignals.clear();
    delete notifier_;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitSignals::readSignal() {
    char byte = 0;
    while (::read(signalSockets[1], &byte, 1) == 1) {
        qCInfo(lcQuitSignals) << "signal" << int(byte) << "received; quitting";
        Q_EMIT quitRequested(byte);
    }
}

#else

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readSignal() {}

#endif

} // namespace covenly
