#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvo::server {

// What a bearer token lets a client do: everything, or the room panel's few things.
enum class Role { None, Full, Panel };

// A token file: one line holding the token. A missing file is created with a new token (32
// random bytes as 64 hex digits) readable by its owner only; a file that its group or others may
// read is refused. The token itself is never printed.
struct TokenLoad {
    QByteArray token;
    QString error;  // empty on success
    bool created = false;
};
TokenLoad LoadOrCreateToken(const QString& path);

// A new token: 32 bytes from the system's random source as 64 hex digits.
QByteArray NewToken();

// Compares a presented token with a known one in time that does not depend on where they differ.
bool SameToken(QByteArrayView presented, QByteArrayView known);

// The two tokens of a running service.
class AccessTokens {
public:
    AccessTokens(QByteArray full, QByteArray panel)
        : m_full(std::move(full)), m_panel(std::move(panel)) {}
    // The role of a presented token (None when it matches neither).
    Role RoleOf(QByteArrayView presented) const;
    // The role of an "Authorization: Bearer TOKEN" header value.
    Role RoleOfHeader(QByteArrayView header) const;

private:
    QByteArray m_full;
    QByteArray m_panel;
};

}  // namespace korvo::server
