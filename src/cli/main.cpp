// korvoctl: the scriptable command-line tool of Korvo.
#include <QCoreApplication>
#include <QTextStream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvoctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return korvo::cli::RunKorvoctl(QCoreApplication::arguments().mid(1), out, err);
}
