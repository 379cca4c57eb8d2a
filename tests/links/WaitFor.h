#pragma once

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace korvo::links::testing {

// Runs the event loop until one of the spies saw its signal; true if one did in time.
inline bool WaitForEither(const QSignalSpy& first, const QSignalSpy& second, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (first.isEmpty() && second.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(5);
    }
    return !first.isEmpty() || !second.isEmpty();
}

}  // namespace korvo::links::testing
