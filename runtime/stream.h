// Data files beside the program, and the runtime services the engine uses.
//
// Every file name of the game becomes basePath followed by the name with one leading "/"
// dropped; the whole path is at most 259 characters, a longer one cannot be opened.
#pragma once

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

class InputStream : public Object {
public:
    // An open stream, or null when the file cannot be opened.
    static Ref<InputStream> open(Ref<String> name);
    // The same for a file in `folder` instead of the program folder.
    static Ref<InputStream> openIn(const char* folder, Ref<String> name);
    ~InputStream() override;

    // Next byte 0..255, or -1 at the end, after an error or when closed.
    int32_t read();
    // Up to `count` bytes into bytes[offset...]; how many were read, or -1 when none could be.
    int32_t read(ByteArray bytes, int32_t offset, int32_t count);
    void close();

private:
    void* file_ = nullptr;
};

// Reads a whole file beside the program into a new array; empty when missing, empty or larger
// than `limit` bytes.
ByteArray readWholeFile(const char* name, int32_t limit);

// Writes `bytes` as the whole file: first to a temporary file in the same folder, then renamed
// over the old one, so a crash or a full disk leaves either the old or the new file whole.
// Returns 1 when the file was written.
int32_t writeWholeFile(const char* name, const ByteArray& bytes);
// The same for a file in `folder` instead of the program folder.
int32_t writeWholeFileIn(const char* folder, const char* name, const ByteArray& bytes);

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
