// Opening data files and writing whole files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/stream.h"

namespace {
// Writes all of `size` bytes, going on after a short write or an interrupted call.
bool writeAll(int fd, const uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

// Makes a rename in the folder of `path` last through a crash; a folder that cannot be opened
// (or synced) is not an error, the rename itself has been made.
void syncFolderOf(const char* path) {
    std::string folder(path);
    std::size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    ::close(fd);
}
}  // namespace

Ref<InputStream> InputStream::openPath(const char* path, int32_t limit, Links links) {
    if (!path) return nullptr;
    // Without blocking, so that a fifo nobody writes to cannot hold the game up here.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::kRefuse ? O_NOFOLLOW : 0);
    int fd = ::open(path, flags);
    if (fd < 0) return nullptr;
    Ref<InputStream> stream(new InputStream());
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) {
        ::close(fd);
        stream->refused_ = true;
        return stream;
    }
    FILE* file =
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    stream->file_ = file;
    stream->left_ = limit;
    return stream;
}

int32_t writeWholePath(const char* path, const ByteArray& bytes) {
    if (!path || !*path) return 0;
    // mkostemp makes the name unique and creates the file with O_CREAT | O_EXCL and mode 0600: a
    // link or file planted under any name is never opened, and copies saving at once never
    // share a temporary file.
    std::string temporary = std::string(path) + ".tmp-XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return 0;
    bool ok = writeAll(fd, bytes.data(), std::size_t(bytes.length()));
    ok = fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    syncFolderOf(path);
    return 1;
}

NewFile writeNewPath(const char* path, const uint8_t* bytes, size_t size) {
    if (!path || !*path) return NewFile::kFailed;
    // O_EXCL fails on any name that exists, a link included, so nothing planted is written into.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? NewFile::kTaken : NewFile::kFailed;
    bool ok = writeAll(fd, bytes, size);
    ok = ::close(fd) == 0 && ok;
    if (ok) return NewFile::kWritten;
    ::unlink(path);
    return NewFile::kFailed;
}
