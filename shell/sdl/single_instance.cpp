#include "shell/sdl/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
// How long a start waits for a running copy whose queue is full before it starts anyway.
constexpr int kAnswerWaitMs = 500;

// A folder of the player's own that nobody else can write into: not a link, owned by them, no
// permissions for anyone else.
bool isPrivateFolder(const std::string& folder) {
    struct stat status {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

std::string privateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime)) return runtime;
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    std::string folder = base + "/greenhopmob-" + std::to_string(getuid());
    // Made by us, or found already there: then it must be ours and private, not planted.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return isPrivateFolder(folder) ? folder : "";
}

bool addressFor(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Connects without blocking: 0 when connected, else the error (EAGAIN for a full queue).
int connectTo(int s, const sockaddr_un& address) {
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    return errno;
}
}  // namespace

std::string SingleInstance::socketPath(const std::string& key) {
    std::string folder = privateFolder();
    if (folder.empty()) return "";
    char name[40];
    std::snprintf(name, sizeof name, "/greenhopmob-%016zx.socket", std::hash<std::string>{}(key));
    return folder + name;
}

SingleInstance::Claim SingleInstance::claim(const std::string& key) {
    std::string path = socketPath(key);
    sockaddr_un address;
    if (!addressFor(path, address)) return kUnguarded;
    for (int elapsed = 0;; elapsed += 20) {
        int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (c < 0) return kUnguarded;
        int error = connectTo(c, address);
        if (error == 0) {
            // A copy of ours (only we can make sockets in this folder): ask it to come forward.
            ucred peer{};
            socklen_t size = sizeof peer;
            bool ours =
                getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
            if (ours) (void)!write(c, "raise", 5);
            close(c);
            return ours ? kAnotherCopy : kUnguarded;
        }
        close(c);
        if (error == ECONNREFUSED || error == ENOENT) return listen(path);
        if (error != EAGAIN || elapsed >= kAnswerWaitMs) return kUnguarded;
        poll(nullptr, 0, 20);  // its queue is full: give it a moment to take the waiting starts
    }
}

SingleInstance::Claim SingleInstance::listen(const std::string& path) {
    sockaddr_un address;
    if (!addressFor(path, address)) return kUnguarded;
    // A socket left by a copy that ended without removing it answers nobody: take its place.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) unlink(path.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return kUnguarded;
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s, 8) != 0) {
        close(s);
        return kUnguarded;
    }
    listener_ = s;
    path_ = path;
    return kFirst;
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
    if (listener_ < 0) return;
    close(listener_);
    unlink(path_.c_str());
}
