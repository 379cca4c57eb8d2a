#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace korvo::session {
class StopSignals;
}

namespace korvo::app {

class MainWindow;
class InProcessSimulator;

// Start-up of the application: options, the main window, the optional
// in-process simulator and the screenshot mode.
class KorvoApp {
public:
    struct Options {
        bool simulator = false;
        QString connectUrl;
        QString screenshot;   // render the window to this file once the image arrived, then quit
        int page = 0;
        QString dialog;       // Setting-menu dialog opened over the window for the screenshot
        QString lower;        // overview's lower half for the screenshot: matrix, automix or editor
        bool english = false;
        QSize size;           // the window's logical size for the screenshot (invalid: default)
    };

    // Parses the command line; false with a message in error.
    static bool ParseOptions(const QStringList& arguments, Options& options, QString& error);

    explicit KorvoApp(const Options& options);
    ~KorvoApp();

    // Shows the window (or prepares the screenshot); false when start-up failed.
    bool Start(QString& error);
    MainWindow& Window() { return *m_window; }

private:
    void ArmScreenshot();
    bool SaveScreenshot();
    // Shows the lower half the options ask for; true when it opened the level editor.
    bool ShowLowerHalf();
    QPixmap GrabWindowAndDialogs() const;

    Options m_options;
    bool m_taken = false;  // the screenshot was taken (the time-out and the image both arm it)
    std::unique_ptr<InProcessSimulator> m_simulator;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<session::StopSignals> m_stops;  // SIGINT and SIGTERM end a backup safely
};

}  // namespace korvo::app
