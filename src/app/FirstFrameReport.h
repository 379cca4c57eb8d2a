#pragma once

#include <QObject>

namespace korvo::app {

class MainWindow;

// Prints "korvo: first frame with the image" on standard output when the window paints for
// the first time after the device's image arrived, so a measuring program can time start-up
// from outside. Switched on by the environment variable KORVO_REPORT_FIRST_FRAME.
class FirstFrameReport : public QObject {
    Q_OBJECT
public:
    static bool Wanted();
    explicit FirstFrameReport(MainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_imageArrived = false;
    bool m_reported = false;
};

}  // namespace korvo::app
