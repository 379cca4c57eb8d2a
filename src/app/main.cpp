// korvo: the operator's application.
#include <QApplication>
#include <cstdio>

#include "app/KorvoApp.h"

// The application object comes first because arguments() depends on it. Exit codes: 0 when the
// parser's message starts with "Usage", 2 for other option errors, 1 when Start fails, else the
// event loop's result.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));

    korvo::app::KorvoApp::Options options;
    QString error;
    if (!korvo::app::KorvoApp::ParseOptions(QApplication::arguments(), options, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return error.startsWith(QStringLiteral("Usage")) ? 0 : 2;
    }
    korvo::app::KorvoApp app(options);
    if (!app.Start(error)) {
        std::fprintf(stderr, "korvo: %s\n", qPrintable(error));
        return 1;
    }
    return QApplication::exec();
}
