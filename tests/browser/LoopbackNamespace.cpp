/*
 * Cuts the calling process off from the machine's network by giving it a new network namespace and
 * switching on the loopback interface there. A plain unshare is tried first and needs privilege;
 * when it fails, a user namespace is created along with the network one. Loopback is brought up
 * last, since a new network namespace starts with it down.
 */
#include "browser/LoopbackNamespace.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvo::browser {

namespace {

bool WriteFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A short write counts as failure: the kernel takes an id map in a single write.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

std::string Failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// A user namespace that maps this user to itself gives the rights over a new network
// namespace without being root.
bool UnshareAsUser(std::string& reason) {
    // Both ids are read before unshare; in the new user namespace they are unmapped until the maps
    // are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        reason = Failure("unshare(user, net)");
        return false;
    }
    // Without privilege, the kernel refuses gid_map until setgroups is denied, so this comes
    // first.
    WriteFile("/proc/self/setgroups", "deny");  // absent on old kernels: the maps still work
    if (!WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        reason = Failure("user namespace maps");
        return false;
    }
    return true;
}

bool LoopbackUp(std::string& reason) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reason = Failure("socket");
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        // The flags just read are kept and two are added.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok) {
        reason = Failure("bringing loopback up");
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool EnterLoopbackNamespace(std::string& reason) {
    const bool entered = ::unshare(CLONE_NEWNET) == 0 || UnshareAsUser(reason);
    return entered && LoopbackUp(reason);
}

}  // namespace korvo::browser
