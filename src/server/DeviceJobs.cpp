#include "server/DeviceJobs.h"

#include "server/Service.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::server {

struct DeviceJobs::Job {
    Done done;
};

class DeviceJobs::Running {};

DeviceJobs::DeviceJobs(session::Session& session, Service& service, QObject* parent)
    : QObject(parent), m_session(session), m_service(service) {}

DeviceJobs::~DeviceJobs() = default;

void DeviceJobs::SetValues(std::vector<model::Assignment>, bool, Done done) {
    done(503, m_service.ErrorBody(text::kTextServerNoLink));
}
void DeviceJobs::Recall(int, Done done) {
    done(503, m_service.ErrorBody(text::kTextServerNoLink));
}
void DeviceJobs::Store(int, const QByteArray&, Done done) {
    done(503, m_service.ErrorBody(text::kTextServerNoLink));
}
int DeviceJobs::Pending() const {
    return 0;
}

}  // namespace korvo::server
