#include "shell/sdl/single_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace {
// An abstract socket address: it vanishes with the process, so there is nothing stale to clean up.
socklen_t addressFor(const std::string& key, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string name = "greenhopmob-" + std::to_string(getuid()) + "-" +
                       std::to_string(std::hash<std::string>{}(key));
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 2));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof address.sun_path - 2));
}
}  // namespace

bool SingleInstance::claim(const std::string& key) {
    sockaddr_un address;
    socklen_t length = addressFor(key, address);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return true;  // no way to tell: run
    if (bind(s, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(s, 4) == 0) {
        listener_ = s;
        return true;
    }
    close(s);
    int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c < 0) return true;
    bool other = connect(c, reinterpret_cast<sockaddr*>(&address), length) == 0;
    if (other) (void)!write(c, "raise", 5);
    close(c);
    return !other;
}

bool SingleInstance::raiseRequested() {
    if (listener_ < 0) return false;
    bool raise = false;
    for (;;) {
        int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        // Only a copy started by the same user may bring the window forward.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid())
            raise = true;
        close(c);
    }
    return raise;
}

SingleInstance::~SingleInstance() {
    if (listener_ >= 0) close(listener_);
}
