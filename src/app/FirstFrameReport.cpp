/*
 * Waits for two events in turn, the session's image and then a paint of the window, and prints its
 * line at the second, once.
 */
#include "app/FirstFrameReport.h"

#include <QEvent>
#include <cstdio>

#include "app/MainWindow.h"
#include "session/Session.h"

namespace korvo::app {

bool FirstFrameReport::Wanted() {
    return qEnvironmentVariableIsSet("KORVO_REPORT_FIRST_FRAME");
}

FirstFrameReport::FirstFrameReport(MainWindow& window) : QObject(&window) {
    connect(&window.Session(), &session::Session::ImageLoaded, this, [this, &window] {
        m_imageArrived = true;
        // Asks for a paint, in case nothing else would cause one.
        window.update();
    });
    window.installEventFilter(this);
}

bool FirstFrameReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_imageArrived && !m_reported) {
        m_reported = true;
        std::printf("korvo: first frame with the image\n");
        // Output to a pipe is buffered, and the reader is timing this line.
        std::fflush(stdout);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvo::app
