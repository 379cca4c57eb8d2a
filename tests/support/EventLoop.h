#pragma once

// Test helpers for code that runs on the Qt event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace korvo::testing {

// One application object per test program, created on first use.
inline QCoreApplication& EnsureCoreApp() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "korvo-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return *QCoreApplication::instance();
}

// Runs the event loop until done() holds or timeoutMs passed; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for ms milliseconds.
inline void Spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Runs a real event loop, as the application does, until done() holds or timeoutMs passed
// (checked every checkMs); returns done(). Unlike WaitUntil, objects given to deleteLater() are
// deleted: a long run that only calls processEvents() keeps every one of them to the end.
inline bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs, int checkMs = 5) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer check;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    check.start(checkMs);
    loop.exec();
    return done();
}

}  // namespace korvo::testing
