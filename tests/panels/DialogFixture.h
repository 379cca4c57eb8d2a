#pragma once

// A session and application context for the window's dialogs, with a message sink that records
// (caption, text) instead of opening boxes, and a "link" through a port that keeps the frames
// and answers none.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QTest>

#include "panels/AppContext.h"
#include "session/Session.h"
#include "support/RecordingPort.h"

namespace korvo::panels::testing {

struct Message {
    QString caption;
    QString text;
    friend bool operator==(const Message&, const Message&) = default;
};

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        context.SetMessageSink([this](QWidget*, const QString& caption, const QString& text) {
            messages.append({caption, text});
        });
    }

    void Connect() { session.Commands().Attach(protocol::LinkKind::Network, port); }
    void UseEnglish() { context.SetLanguage(text::Language::English); }

    korvo::testing::RecordingPort port;  // outlives the session, which detaches on destruction
    session::Session session;
    AppContext context{session};
    QList<Message> messages;
};

// Runs the event loop until done() holds; false when the time ran out.
template <typename Done>
bool RunUntil(Done done, int timeoutMs = 8000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QTest::qWait(5);
    }
    return done();
}

}  // namespace korvo::panels::testing
