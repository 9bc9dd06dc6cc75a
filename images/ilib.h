// The image library: every raster picture of the game, read from one file ("golf" + ".bin")
// and decoded on demand. Decoded pixels are the memory the game gives back under pressure:
// freeMemory drops pictures not used recently (second-chance sweep), and the allocator calls it
// through the low-memory handler installed with installLowMemoryHandler.
#pragma once

#include <cstdint>

#include "images/picture.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/stream.h"
#include "runtime/string.h"
#include "runtime/v.h"

class Vilib : public V {
  public:
    // Keeps `owner` until destruction and loads the library `name` (path "/" + name + ".bin").
    // A file that cannot be opened gives an empty library.
    Vilib(Ref<Object> owner, Ref<String> name, int32_t n);
    ~Vilib() override;

    // Draws picture n (see Vpicture::draw). An undecoded 'r' picture drawn at scale and opacity
    // 1.0 with a clip rectangle exactly its size is decoded straight into the buffer with its
    // top-left pixel at (x0, y0), depth byte 0, no depth test, and no pixels kept (result 0).
    // Image numbers outside the library draw nothing (result 0).
    virtual int32_t drawImage(int32_t n, IntArray buffer, int32_t bufferWidth, int32_t bufferHeight,
                              int32_t x0, int32_t y0, int32_t x1, int32_t y1, Fixed screenX,
                              Fixed screenY, Fixed scale, int32_t depth, Fixed opacity);
    // Drops decoded pixels until at least `bytes` were freed: 1 when enough was freed, else 0.
    virtual int32_t freeMemory(int32_t bytes);
    // The record of picture n; its pixels may be empty. Numbers outside the library give an
    // empty stand-in picture (0 x 0, no pixels), never null.
    virtual Ref<Vpicture> getImage(int32_t n);
    // Picture n with its pixels decoded (and marked as used). When the pixels cannot be had
    // (memory, absurd size) the picture comes back without pixels and draws nothing.
    virtual Ref<Vpicture> getPixels(int32_t n);
    virtual void load(Ref<String> name, int32_t n);
    // Next variable-length number of the file being loaded; -1 at its end.
    virtual int32_t readVarInt();

    // Makes picture n the first candidate of the next sweep (a sprite volunteering its picture).
    void releaseImage(int32_t n);

    int32_t pictureCount() const { return pictureCount_; }
    int32_t sweepPosition() const { return sweepPosition_; }
    const ByteArray& sharedHeader() const { return sharedHeader_; }
    // Null when the file was read whole and consistent, else why not (for the inspector; the
    // game carries on with what was read).
    const char* loadProblem() const { return loadProblem_; }

    // The largest library file read (a larger one, or one that is not a regular file, is a damaged
    // file and gives an empty library) and the most pictures taken from it.
    static constexpr int32_t kFileLimit = 16 << 20;
    static constexpr int32_t kMaxPictures = 1 << 16;

    // Points the allocator's low-memory handler at this library's freeMemory (null removes it).
    // The library is not retained; destroying it removes the handler.
    static void installLowMemoryHandler(Vilib* library);

  private:
    void noteProblem(const char* problem);
    void readRecords(int32_t count);
    Ref<Vpicture> readRecord(bool& headerRead);
    void readSharedHeader();
    ByteArray readBytes(int32_t length);
    void decodePixels(const Ref<Vpicture>& picture);
    void decodeCompressed(const Ref<Vpicture>& picture, const IntArray& pixels);
    bool prepareSharedHeader(int32_t compressed);

    Ref<InputStream> input_;  // open only while load runs
    int32_t sweepPosition_ = 0;
    ByteArray sharedHeader_;
    int32_t pictureCount_ = 0;
    Array<Ref<Vpicture>> pictures_;
    Ref<Object> owner_;

    Ref<Vpicture> standIn_;  // what numbers outside the library get
    int32_t sharedSize_ = 0;
    bool ended_ = false;  // the file ended while loading
    const char* loadProblem_ = nullptr;
};
