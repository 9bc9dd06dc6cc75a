#include "runtime/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {
char gBasePath[kMaxPath + 1] = "";

class RealClock : public ClockSource {
public:
    int32_t now() override {
        using namespace std::chrono;
        auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        return int32_t(uint32_t(uint64_t(ms)));
    }
    void sleep(int32_t milliseconds) override {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

RealClock gRealClock;
ClockSource* gClock = &gRealClock;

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

void setBasePath(const char* folder) {
    std::size_t n = std::strlen(folder);
    if (n > kMaxPath) n = 0;
    std::memcpy(gBasePath, folder, n);
    gBasePath[n] = 0;
}

const char* basePath() { return gBasePath; }

bool resolvePath(const char* name, char (&path)[kMaxPath + 1]) {
    return resolvePathIn(gBasePath, name, path);
}

bool resolvePathIn(const char* folder, const char* name, char (&path)[kMaxPath + 1]) {
    if (!name || !folder) return false;
    if (name[0] == '/') ++name;
    std::size_t base = std::strlen(folder);
    std::size_t rest = std::strlen(name);
    if (base + rest > kMaxPath) return false;
    std::memcpy(path, folder, base);
    std::memcpy(path + base, name, rest + 1);
    return true;
}

Ref<InputStream> InputStream::open(Ref<String> name, int32_t limit, Links links) {
    if (!name) return nullptr;
    char path[kMaxPath + 1];
    if (!resolvePath(name->text(), path)) return nullptr;
    return openPath(path, limit, links);
}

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
    FILE* file = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb")
                                                                           : nullptr;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    stream->file_ = file;
    stream->left_ = limit;
    return stream;
}

InputStream::~InputStream() {
    // Users close their streams; a forgotten one must not leak a file handle.
    close();
}

int32_t InputStream::read() {
    if (!file_ || left_ <= 0) return -1;
    int c = std::fgetc(static_cast<FILE*>(file_));
    if (c == EOF) return -1;
    --left_;
    return c;
}

int32_t InputStream::read(ByteArray bytes, int32_t offset, int32_t count) {
    if (!file_ || offset < 0 || count <= 0 || offset > bytes.length()) return -1;
    if (count > bytes.length() - offset) count = bytes.length() - offset;
    if (count > left_) count = int32_t(left_);
    if (count == 0) return -1;
    std::size_t n = std::fread(bytes.data() + offset, 1, std::size_t(count),
                               static_cast<FILE*>(file_));
    left_ -= int64_t(n);
    return n == 0 ? -1 : int32_t(n);
}

void InputStream::close() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
    file_ = nullptr;
}

ByteArray readWholeFile(const char* name, int32_t limit) {
    char path[kMaxPath + 1];
    if (!resolvePath(name, path)) return {};
    return readWholePath(path, limit);
}

ByteArray readWholePath(const char* path, int32_t limit, Links links) {
    Ref<InputStream> stream = InputStream::openPath(path, limit, links);
    if (!stream) return {};
    // Read in growing pieces, so a file that shrinks or grows meanwhile costs only what it holds.
    ByteArray bytes(limit < 4096 ? limit : 4096);
    int32_t got = 0;
    bool whole = !bytes.empty();
    while (whole) {
        if (got == bytes.length()) {
            if (got == limit) {
                whole = stream->read() < 0;  // one byte more is a file over the limit
                break;
            }
            int32_t capacity = got <= limit / 2 ? got * 2 : limit;
            ByteArray larger(capacity);
            if (larger.length() != capacity) {
                whole = false;
                break;
            }
            arrayCopy(bytes.data(), 0, larger.data(), 0, got);
            bytes = larger;
        }
        int32_t n = stream->read(bytes, got, bytes.length() - got);
        if (n <= 0) break;
        got += n;
    }
    stream->close();
    if (!whole || got == 0) return {};
    if (got == bytes.length()) return bytes;
    ByteArray exact(got);
    if (exact.length() != got) return {};
    arrayCopy(bytes.data(), 0, exact.data(), 0, got);
    return exact;
}

int32_t writeWholeFile(const char* name, const ByteArray& bytes) {
    char path[kMaxPath + 1];
    if (!resolvePath(name, path)) return 0;
    return writeWholePath(path, bytes);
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

void setClockSource(ClockSource* clock) { gClock = clock ? clock : &gRealClock; }
ClockSource* clockSource() { return gClock; }
int32_t currentTimeMillis() { return gClock->now(); }
void sleep(int32_t milliseconds) { gClock->sleep(milliseconds); }

void arrayCopy(const int32_t* source, int32_t sourceIndex, int32_t* destination,
               int32_t destinationIndex, int32_t count) {
    if (count > 0)
        std::memmove(destination + destinationIndex, source + sourceIndex,
                     std::size_t(count) * sizeof(int32_t));
}

void arrayCopy(const uint8_t* source, int32_t sourceIndex, uint8_t* destination,
               int32_t destinationIndex, int32_t count) {
    if (count > 0) std::memmove(destination + destinationIndex, source + sourceIndex, std::size_t(count));
}
