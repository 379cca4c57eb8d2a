/*
 * Turns each browser operation into an HTTP request with a JSON body and waits for the driver's
 * answer. Public operations go through Session, which puts the session id in front of the path,
 * and on to Send, which does the exchange; StartSession calls Send directly because no id exists
 * yet. Send sorts the outcome into success, an error the driver reported or a transport failure,
 * and keeps the text of a failure in m_lastError. StartSession has to succeed first: without an id
 * Session fails before touching the network. A later success does not clear m_lastError, so it
 * means something only right after a failed call.
 */
#include "browser/WebDriver.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "support/EventLoop.h"

namespace korvo::browser {

namespace {

constexpr int kCommandTimeoutMs = 30000;
// The key W3C gives an element reference in JSON.
const QString kElementKey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");

}  // namespace

WebDriver::WebDriver(const QUrl& driverUrl) : m_driverUrl(driverUrl) {
    m_network.setProxy(QNetworkProxy::NoProxy);  // the driver is on loopback; never a proxy
}

DriverReply WebDriver::Send(const QByteArray& method, const QString& path,
                            const QJsonObject* body) {
    // Works on a copy, since setPath replaces the whole path of the URL and m_driverUrl must stay
    // as given.
    QUrl url = m_driverUrl;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray data =
        body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, data);
    // The wait runs the event loop, which the network manager needs to move the request forward.
    const bool finished =
        testing::WaitUntil([reply] { return reply->isFinished(); }, kCommandTimeoutMs);
    DriverReply result;
    if (!finished) {
        reply->abort();
        result.error = QStringLiteral("no answer from the driver to %1 %2")
                           .arg(QString::fromLatin1(method), path);
    } else {
        // Text that is not a JSON object parses to an empty one, so value stays undefined and the
        // transport error below decides.
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        result.value = answer.value(QStringLiteral("value"));
        const QJsonObject value = result.value.toObject();
        // Tested before reply->error(): a WebDriver error also comes with an HTTP error status,
        // for which Qt has only a general text. Of the message only the first line is kept.
        if (value.contains(QStringLiteral("error"))) {
            result.error = value.value(QStringLiteral("error")).toString() + QStringLiteral(": ") +
                           value.value(QStringLiteral("message")).toString().section('\n', 0, 0);
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else {
            result.ok = true;
        }
    }
    // The reply is the caller's to free; deletion waits until control is back in the event loop.
    reply->deleteLater();
    if (!result.ok) {
        m_lastError = result.error;
    }
    return result;
}

DriverReply WebDriver::Session(const QByteArray& method, const QString& path,
                               const QJsonObject& body) {
    if (m_session.isEmpty()) {
        m_lastError = QStringLiteral("no session");
        return {};
    }
    // Only a POST sends its body, and an empty one goes out as {}; for GET and DELETE the argument
    // is dropped.
    const bool withBody = method == "POST";
    return Send(method, QStringLiteral("/session/") + m_session + path, withBody ? &body : nullptr);
}

bool WebDriver::StartSession(const QJsonObject& capabilities) {
    const QJsonObject body{{QStringLiteral("capabilities"), capabilities}};
    const DriverReply reply = Send("POST", QStringLiteral("/session"), &body);
    // An answer without an id leaves m_session empty, so commands after a failed start stop in
    // Session.
    m_session = reply.value.toObject().value(QStringLiteral("sessionId")).toString();
    if (reply.ok && m_session.isEmpty()) {
        m_lastError = QStringLiteral("the driver opened no session");
    }
    return reply.ok && !m_session.isEmpty();
}

void WebDriver::EndSession() {
    if (!m_session.isEmpty()) {
        Session("DELETE", QString());
        // Cleared whether or not the driver accepted the DELETE, so a second call does nothing.
        m_session.clear();
    }
}

bool WebDriver::Navigate(const QString& url) {
    return Session("POST", QStringLiteral("/url"), {{QStringLiteral("url"), url}}).ok;
}

QString WebDriver::Find(const QString& css) {
    const DriverReply reply = Session("POST", QStringLiteral("/element"),
                                      {{QStringLiteral("using"), QStringLiteral("css selector")},
                                       {QStringLiteral("value"), css}});
    return reply.ok ? reply.value.toObject().value(kElementKey).toString() : QString();
}

bool WebDriver::Click(const QString& css) {
    const QString element = Find(css);
    // An empty id ends the call here, with the error from Find still in m_lastError.
    return !element.isEmpty() &&
           Session("POST", QStringLiteral("/element/%1/click").arg(element), {}).ok;
}

bool WebDriver::Type(const QString& css, const QString& text) {
    const QString element = Find(css);
    return !element.isEmpty() && Session("POST", QStringLiteral("/element/%1/value").arg(element),
                                         {{QStringLiteral("text"), text}})
                                     .ok;
}

QJsonValue WebDriver::Script(const QString& body, const QJsonArray& args) {
    const DriverReply reply =
        Session("POST", QStringLiteral("/execute/sync"),
                {{QStringLiteral("script"), body}, {QStringLiteral("args"), args}});
    // Undefined marks a failed call; a script that returns nothing gives null instead.
    return reply.ok ? reply.value : QJsonValue(QJsonValue::Undefined);
}

bool WebDriver::Actions(const QJsonArray& actions) {
    // The result is saved before the release, which is sent even if the actions failed and does
    // not affect what is returned.
    const bool ok =
        Session("POST", QStringLiteral("/actions"), {{QStringLiteral("actions"), actions}}).ok;
    Session("DELETE", QStringLiteral("/actions"));  // release whatever is still pressed
    return ok;
}

QByteArray WebDriver::Screenshot() {
    const DriverReply reply = Session("GET", QStringLiteral("/screenshot"));
    return reply.ok ? QByteArray::fromBase64(reply.value.toString().toLatin1()) : QByteArray();
}

bool WebDriver::DevTools(const QString& command, const QJsonObject& params) {
    return Session("POST", QStringLiteral("/goog/cdp/execute"),
                   {{QStringLiteral("cmd"), command}, {QStringLiteral("params"), params}})
        .ok;
}

}  // namespace korvo::browser
