#pragma once

#include <QJsonObject>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "model/KeyEdit.h"
#include "model/ParamModel.h"

namespace korvo::session {
class Session;
}

namespace korvo::server {

class Service;

// Requests that change the device, served one at a time in the order they arrived; each answers
// with its own outcome once the device answered every frame it needed, or once nothing more can
// happen to them (refused, unanswered, link lost).
class DeviceJobs : public QObject {
    Q_OBJECT
public:
    // status and JSON body of the answer.
    using Done = std::function<void(int status, const QJsonObject& body)>;

    DeviceJobs(session::Session& session, Service& service, QObject* parent = nullptr);
    ~DeviceJobs() override;

    void SetValues(std::vector<model::Assignment> assignments, bool raw, Done done);
    void Recall(int program, Done done);
    void Store(int program, const QByteArray& name, Done done);
    // Jobs waiting or running.
    int Pending() const;

private:
    struct Job;
    class Running;
    void Push(std::unique_ptr<Job> job);
    void StartNext();

    session::Session& m_session;
    Service& m_service;
    std::deque<std::unique_ptr<Job>> m_waiting;
    std::unique_ptr<Running> m_running;
    std::unique_ptr<model::ParamModel> m_scratch;  // where a job's values are tried first
};

}  // namespace korvo::server
