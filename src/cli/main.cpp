// korvoctl: the scriptable command-line tool of Korvo.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "cli/Cli.h"

namespace {

bool OnTerminal() {
#if defined(__unix__) || defined(__APPLE__)
    return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0;
#else
    return false;
#endif
}

// A standard stream started closed would hand its descriptor to the next file or socket opened,
// and korvoctl's output would go to the device. Each closed one is held by /dev/null opened for
// reading only, so writes to it still fail (and are reported) as they would have.
void HoldClosedStandardStreams() {
#if defined(__unix__) || defined(__APPLE__)
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
    }
#endif
}

// The question on standard error, the answer from standard input: "y" or "yes" agrees.
bool AskTerminal(const QString& question) {
    std::fputs(question.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin)) {
        line.push_back(static_cast<char>(c));
    }
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == u"y" || answer == u"yes";
}

}  // namespace

int main(int argc, char** argv) {
    HoldClosedStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvoctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return korvo::cli::RunKorvoctl(
        QCoreApplication::arguments().mid(1), out, err, korvo::cli::kDefaultTickMs,
        OnTerminal() ? AskTerminal : std::function<bool(const QString&)>{});
}
