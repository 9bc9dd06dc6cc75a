/*
 * Maps game file names to paths under one shared base folder, reads files through a stream with a
 * byte budget, and routes time and sleeping through a replaceable clock. A whole-file read
 * resolves the name, opens the stream, gathers the bytes in a growing array and trims it to the
 * exact length. The base folder is global state, so it has to be set before names are resolved
 * against it.
 */
#include "runtime/stream.h"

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
        // The tick count wraps modulo 2^32 and turns negative once past 2147483647, so time
        // differences need wrapping arithmetic.
        return int32_t(uint32_t(uint64_t(ms)));
    }
    void sleep(int32_t milliseconds) override {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

RealClock gRealClock;
ClockSource* gClock = &gRealClock;
}  // namespace

void setBasePath(const char* folder) {
    std::size_t n = std::strlen(folder);
    // A folder longer than kMaxPath is dropped whole, not cut short; names then resolve without
    // any folder in front.
    if (n > kMaxPath) n = 0;
    std::memcpy(gBasePath, folder, n);
    gBasePath[n] = 0;
}

const char* basePath() {
    return gBasePath;
}

bool resolvePath(const char* name, char (&path)[kMaxPath + 1]) {
    return resolvePathIn(gBasePath, name, path);
}

bool resolvePathIn(const char* folder, const char* name, char (&path)[kMaxPath + 1]) {
    if (!name || !folder) return false;
    if (name[0] == '/') ++name;
    std::size_t base = std::strlen(folder);
    std::size_t rest = std::strlen(name);
    // The terminator is not counted, because the array has one byte more: a folder of 250
    // characters takes a name of 9, while one of 10 is refused.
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
    // An offset equal to the array length passes the check above and leaves a count of 0, which is
    // answered with -1 below.
    if (count > bytes.length() - offset) count = bytes.length() - offset;
    if (count > left_) count = int32_t(left_);
    if (count == 0) return -1;
    std::size_t n =
        std::fread(bytes.data() + offset, 1, std::size_t(count), static_cast<FILE*>(file_));
    left_ -= int64_t(n);
    return n == 0 ? -1 : int32_t(n);
}

// Clearing the handle makes a second close harmless, such as the destructor's after an explicit
// one, and lets later reads answer -1.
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
            // Comparing with half the limit keeps the doubling from overflowing or passing the
            // limit: with a limit of 10000 the array goes from 4096 to 8192 and then to 10000.
            int32_t capacity = got <= limit / 2 ? got * 2 : limit;
            ByteArray larger(capacity);
            // A length other than the one asked for is how a refused allocation shows; the result
            // is then empty, not a partial file.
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
    // The array is full here only when the file holds exactly `limit` bytes. With a limit of
    // 10000, a file of 4096 bytes has already grown the array to 8192 and is trimmed below.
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

void setClockSource(ClockSource* clock) {
    // The pointer is kept without ownership, so an installed clock must stay alive until another
    // one replaces it.
    gClock = clock ? clock : &gRealClock;
}
ClockSource* clockSource() {
    return gClock;
}
int32_t currentTimeMillis() {
    return gClock->now();
}
void sleep(int32_t milliseconds) {
    gClock->sleep(milliseconds);
}

void arrayCopy(const int32_t* source, int32_t sourceIndex, int32_t* destination,
               int32_t destinationIndex, int32_t count) {
    if (count > 0)
        std::memmove(destination + destinationIndex, source + sourceIndex,
                     std::size_t(count) * sizeof(int32_t));
}

void arrayCopy(const uint8_t* source, int32_t sourceIndex, uint8_t* destination,
               int32_t destinationIndex, int32_t count) {
    // The test also stops a negative count, which would become a huge size once cast.
    if (count > 0)
        std::memmove(destination + destinationIndex, source + sourceIndex, std::size_t(count));
}
