/*
 * Loads token files, creating a missing one, and maps a presented token to a role.
 * LoadOrCreateToken runs the same check and read whether the file was just made or already there,
 * so a new token is returned as read from the file. RoleOfHeader strips the scheme and passes the
 * rest to RoleOf, which compares it with both tokens through SameToken. File mode bits are
 * enforced on Unix only.
 */
#include "server/AccessTokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvo::server {

namespace {

constexpr int kTokenBytes = 32;
constexpr qsizetype kShortestToken = 32;
constexpr qsizetype kLongestFile = 4096;

TokenLoad Fail(const QString& why) {
    return {{}, why, false};
}

#ifdef Q_OS_UNIX
// Creates the file only if it does not exist (never through a link), readable by its owner only.
bool CreateExclusive(const QString& path, const QByteArray& content) {
    const QByteArray name = QFile::encodeName(path);
    // The mode is passed to open itself, so the file does not exist with wider permissions even
    // for a moment.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    const ssize_t written = ::write(fd, content.constData(), static_cast<size_t>(content.size()));
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A short write or a failed fsync counts as failure, so a token is not reported as created
    // before it was flushed.
    return written == content.size() && synced;
}

// Why a token file may not be used (group or others may read it, not a plain file), or empty.
QString CheckPrivate(const QString& path) {
    struct stat info {};
    // lstat describes a symbolic link itself, so a link is refused below even when its target is a
    // plain file.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("cannot read token file %1").arg(path);
    }
    if (!S_ISREG(info.st_mode)) {
        return QStringLiteral("token file %1 is not a plain file").arg(path);
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return QStringLiteral("token file %1 may be read by group or others (chmod 600 it)")
            .arg(path);
    }
    return {};
}
#else
bool CreateExclusive(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.exists() || !file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(content) == content.size();
}
QString CheckPrivate(const QString&) {
    return {};
}
#endif

}  // namespace

QByteArray NewToken() {
    std::array<quint32, kTokenBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), kTokenBytes).toHex();
}

TokenLoad LoadOrCreateToken(const QString& path) {
    TokenLoad load;
    // exists() follows links and reports a dangling one as missing; the isSymLink test keeps such
    // a path out of the creation branch.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray token = NewToken();
        if (!CreateExclusive(path, token + '\n')) {
            return Fail(QStringLiteral("cannot create token file %1").arg(path));
        }
        load.created = true;
    }
    if (const QString refused = CheckPrivate(path); !refused.isEmpty()) {
        return Fail(refused);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read token file %1").arg(path));
    }
    // Trimming removes the newline that creation adds. What remains must be a single token: 31
    // characters are too few, and a space or line feed inside is refused.
    const QByteArray token = file.read(kLongestFile).trimmed();
    if (token.size() < kShortestToken || token.contains(' ') || token.contains('\n')) {
        return Fail(QStringLiteral("token file %1 does not hold one token of at least %2 characters")
                        .arg(path)
                        .arg(kShortestToken));
    }
    load.token = token;
    return load;
}

bool SameToken(QByteArrayView presented, QByteArrayView known) {
    // Every byte of the known token is compared whatever the presented one holds.
    unsigned difference = presented.size() == known.size() ? 0U : 1U;
    for (qsizetype i = 0; i < known.size(); ++i) {
        const char mine = known[i];
        // Past the end of a shorter presented token the complement is used, which differs in every
        // bit, so the loop length depends on the known token alone.
        const char theirs = i < presented.size() ? presented[i] : static_cast<char>(~mine);
        difference |= static_cast<unsigned char>(mine ^ theirs);
    }
    return difference == 0 && !known.isEmpty();
}

Role AccessTokens::RoleOf(QByteArrayView presented) const {
    // Both comparisons run before either result is used, so a match on the first does not shorten
    // the work. If both match, Full wins.
    const bool full = SameToken(presented, m_full);
    const bool panel = SameToken(presented, m_panel);
    if (full) {
        return Role::Full;
    }
    return panel ? Role::Panel : Role::None;
}

Role AccessTokens::RoleOfHeader(QByteArrayView header) const {
    static constexpr QByteArrayView kBearer = "Bearer ";
    if (!header.startsWith(kBearer)) {
        return Role::None;
    }
    return RoleOf(header.sliced(kBearer.size()).trimmed());
}

}  // namespace korvo::server
