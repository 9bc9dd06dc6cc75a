#include "runtime/stream.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/disk_flush.h"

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

FILE* openFile(const char* name, const char* mode) {
    char path[kMaxPath + 1];
    if (!resolvePath(name, path)) return nullptr;
    return std::fopen(path, mode);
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
    if (!name) return false;
    if (name[0] == '/') ++name;
    std::size_t base = std::strlen(gBasePath);
    std::size_t rest = std::strlen(name);
    if (base + rest > kMaxPath) return false;
    std::memcpy(path, gBasePath, base);
    std::memcpy(path + base, name, rest + 1);
    return true;
}

Ref<InputStream> InputStream::open(Ref<String> name) {
    if (!name) return nullptr;
    FILE* file = openFile(name->text(), "rb");
    if (!file) return nullptr;
    Ref<InputStream> stream(new InputStream());
    stream->file_ = file;
    return stream;
}

InputStream::~InputStream() {
    // Users close their streams; a forgotten one must not leak a file handle.
    close();
}

int32_t InputStream::read() {
    if (!file_) return -1;
    int c = std::fgetc(static_cast<FILE*>(file_));
    return c == EOF ? -1 : c;
}

int32_t InputStream::read(ByteArray bytes, int32_t offset, int32_t count) {
    if (!file_ || offset < 0 || count <= 0 || offset > bytes.length()) return -1;
    if (count > bytes.length() - offset) count = bytes.length() - offset;
    if (count == 0) return -1;
    std::size_t n = std::fread(bytes.data() + offset, 1, std::size_t(count),
                               static_cast<FILE*>(file_));
    return n == 0 ? -1 : int32_t(n);
}

void InputStream::close() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
    file_ = nullptr;
}

ByteArray readWholeFile(const char* name, int32_t limit) {
    FILE* file = openFile(name, "rb");
    if (!file) return {};
    ByteArray bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && size <= limit && std::fseek(file, 0, SEEK_SET) == 0) {
            ByteArray data(static_cast<int32_t>(size));
            if (data.length() == size &&
                std::fread(data.data(), 1, std::size_t(size), file) == std::size_t(size)) {
                bytes = data;
            }
        }
    }
    std::fclose(file);
    return bytes;
}

int32_t writeWholeFile(const char* name, const ByteArray& bytes) {
    char path[kMaxPath + 1];
    if (!resolvePath(name, path)) return 0;
    char temporary[kMaxPath + 8];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* file = std::fopen(temporary, "wb");
    if (!file) return 0;
    bool ok = bytes.length() == 0 ||
              std::fwrite(bytes.data(), 1, std::size_t(bytes.length()), file) ==
                  std::size_t(bytes.length());
    ok = std::fflush(file) == 0 && ok;
    ok = flushToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary, path) != 0) {
        std::remove(temporary);
        return 0;
    }
    return 1;
}

void setClockSource(ClockSource* clock) { gClock = clock ? clock : &gRealClock; }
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
