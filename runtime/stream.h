// Data files beside the program, and the runtime services the engine uses.
//
// Every file name of the game becomes basePath followed by the name with one leading "/"
// dropped; the whole path is at most 259 characters, a longer one cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

// The program folder, ending with its separator (empty when the program path had none).
void setBasePath(const char* folder);
const char* basePath();

constexpr int32_t kMaxPath = 259;

// Applies the path rule; false when the result would be longer than kMaxPath.
bool resolvePath(const char* name, char (&path)[kMaxPath + 1]);
// The same rule with another folder in place of the program folder (a desktop's settings folder).
bool resolvePathIn(const char* folder, const char* name, char (&path)[kMaxPath + 1]);

// The most a data file reader takes from one file, unless it asks for another cap.
constexpr int32_t kDataFileLimit = 4 << 20;

// Whether opening for reading follows a symbolic link in the file's own name. Data files may be
// links (an installed copy may link its data); the settings file never is, so that a link planted
// in a shared folder cannot make the game read, and copy out, a private file.
enum class Links { kFollow, kRefuse };

class InputStream : public Object {
  public:
    // An open stream, or null when the file cannot be opened (with Links::kRefuse a link counts as
    // no file). Only a regular file of at most `limit` bytes is read: anything else (a device, a
    // fifo, a folder, a larger file) opens as a stream that is at its end at once and says so
    // through refused(), which its reader treats as a damaged file. The stream also ends after
    // `limit` bytes should the file grow while it is read.
    static Ref<InputStream> open(Ref<String> name, int32_t limit = kDataFileLimit,
                                 Links links = Links::kFollow);
    // The same for a path as it stands (no path rule).
    static Ref<InputStream> openPath(const char* path, int32_t limit = kDataFileLimit,
                                     Links links = Links::kFollow);
    ~InputStream() override;

    // True when the file was not read at all because it is not a regular file or is too large.
    bool refused() const { return refused_; }

    // Next byte 0..255, or -1 at the end, after an error or when closed.
    int32_t read();
    // Up to `count` bytes into bytes[offset...]; how many were read, or -1 when none could be.
    int32_t read(ByteArray bytes, int32_t offset, int32_t count);
    void close();

  private:
    void* file_ = nullptr;
    int64_t left_ = 0;  // bytes the stream may still give
    bool refused_ = false;
};

// Reads a whole file beside the program into a new array; empty when missing, empty, not a
// regular file or larger than `limit` bytes.
ByteArray readWholeFile(const char* name, int32_t limit);
// The same for a path as it stands.
ByteArray readWholePath(const char* path, int32_t limit, Links links = Links::kFollow);

// Writes `bytes` as the whole file: first to a new temporary file of a unique name in the same
// folder (created exclusively with mode 0600, so nothing planted under a name is ever followed or
// written into), then renamed over the old one, so a crash, a full disk or another copy saving at
// the same moment leaves the old or a new file whole. A link in the file's place is replaced
// itself, never its target. Returns 1 when the file was written.
int32_t writeWholeFile(const char* name, const ByteArray& bytes);
// The same for a path as it stands.
int32_t writeWholePath(const char* path, const ByteArray& bytes);

// Creates `path` as a new file readable by all (never opening a file that is there already, nor
// following a link in its place, dangling or not) and writes `size` bytes into it. kTaken when
// something of any kind has the name; kFailed when the file could not be made or written whole,
// in which case nothing is left under the name.
enum class NewFile { kWritten, kTaken, kFailed };
NewFile writeNewPath(const char* path, const uint8_t* bytes, size_t size);

// The millisecond clock and sleeping go through a clock source; the real one is the default and
// the headless shell installs a virtual one that advances only when the game sleeps.
class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual int32_t now() = 0;
    virtual void sleep(int32_t milliseconds) = 0;
};
void setClockSource(ClockSource* clock);  // null restores the real clock
ClockSource* clockSource();               // the clock in use

int32_t currentTimeMillis();
void sleep(int32_t milliseconds);

// Copies `count` elements; source and destination may overlap.
void arrayCopy(const int32_t* source, int32_t sourceIndex, int32_t* destination,
               int32_t destinationIndex, int32_t count);
void arrayCopy(const uint8_t* source, int32_t sourceIndex, uint8_t* destination,
               int32_t destinationIndex, int32_t count);
