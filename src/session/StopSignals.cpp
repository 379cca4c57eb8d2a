/*
 * Brings SIGINT and SIGTERM out of signal context through a pipe: the handler writes one byte, a
 * socket notifier wakes the event loop, and the reader emits Stop for each byte with a running
 * count. The pipe and the saved handlers are globals that the constructor sets up and the
 * destructor gives back.
 */
#include "session/StopSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace korvo::session {

#if defined(Q_OS_UNIX)

namespace {

// The handler only writes the signal's number into a pipe the event loop watches.
int g_pipe[2] = {-1, -1};
struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};

// Calls only write, which is allowed in a signal handler, and puts errno back because the
// interrupted code may be about to read it.
extern "C" void OnStopSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool OpenPipe() {
    if (::pipe(g_pipe) != 0) {
        return false;
    }
    // With both ends non-blocking, a full pipe cannot stall the handler, and the read loop in
    // OnReadable ends once the pipe is empty.
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void ClosePipe() {
    for (int& fd : g_pipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // An object that stops here keeps a null m_notifier, which tells its destructor to leave the
    // other one's pipe and handlers alone.
    if (g_pipe[0] >= 0 || !OpenPipe()) {
        return;  // one at a time
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &g_oldInt);
    ::sigaction(SIGTERM, &action, &g_oldTerm);
}

StopSignals::~StopSignals() {
    if (m_notifier == nullptr) {
        return;
    }
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    // The handlers went back first so that none writes to a closed pipe; the notifier goes before
    // the descriptor it watches.
    delete m_notifier;
    ClosePipe();
}

void StopSignals::OnReadable() {
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        ++m_count;
        emit Stop(byte == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM"), m_count);
    }
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}
StopSignals::~StopSignals() = default;
void StopSignals::OnReadable() {}

#endif

}  // namespace korvo::session
