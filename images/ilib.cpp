/*
 * Reads a whole picture library in one pass, then turns its encoded pictures into pixels on
 * demand. load takes two numbers and the records from input_; the readers report a file that stops
 * short through ended_, and loading carries on with whatever could be read. getPixels decodes a
 * picture and marks it as used, while freeMemory sweeps round from sweepPosition_ and drops pixels
 * again. Compressed pictures are all assembled in the one sharedHeader_ buffer, so each decode
 * overwrites the stream of the one before.
 */
#include "images/ilib.h"

#include "images/decoders.h"

namespace {
// Bytes 163..166 of the shared header are the frame's height and width, high byte first.
constexpr int32_t kFrameSizeOffset = 163;
// The frame header starts here: two marker bytes, two of length and one of precision put the
// height at 158 + 5 = 163.
constexpr int32_t kFrameMarkerOffset = 158;
// A shared size beyond this is not believed; the header grows on demand instead.
constexpr int32_t kLargestSharedSize = Vpicture::kHeaderLength + (4 << 20);
// Data is read in pieces of at most this size, so a damaged length costs only what the file holds.
constexpr int32_t kReadPiece = 64 << 10;

// Not owned; ~Vilib clears it, so the allocator cannot call into a destroyed library.
Vilib* gLowMemoryLibrary = nullptr;

int32_t freeDecodedPictures(int32_t size) {
    return gLowMemoryLibrary ? gLowMemoryLibrary->freeMemory(size) : 0;
}

// A copy of the first `length` elements of `from` in a new array of `capacity` elements.
template <class T>
Array<T> resized(const Array<T>& from, int32_t length, int32_t capacity) {
    Array<T> to(capacity);
    // A failed allocation shows as a different length. Nothing is copied then, and callers that
    // grow an array check for this before they replace the old one.
    if (to.length() == capacity)
        for (int32_t i = 0; i < length; ++i) to[i] = from[i];
    return to;
}

// The file's frame header is where the shared header's layout puts it (baseline or extended).
bool hasStandardFrame(const ByteArray& header) {
    return header.length() >= Vpicture::kHeaderLength && header[kFrameMarkerOffset] == 0xFF &&
           (header[kFrameMarkerOffset + 1] == 0xC0 || header[kFrameMarkerOffset + 1] == 0xC1);
}
}  // namespace

Vilib::Vilib(Ref<Object> owner, Ref<String> name, int32_t n) : owner_(owner) {
    load(name, n);
}

Vilib::~Vilib() {
    if (gLowMemoryLibrary == this) installLowMemoryHandler(nullptr);
}

int32_t Vilib::drawImage(int32_t n, IntArray buffer, int32_t bufferWidth, int32_t bufferHeight,
                         int32_t x0, int32_t y0, int32_t x1, int32_t y1, Fixed screenX,
                         Fixed screenY, Fixed scale, int32_t depth, Fixed opacity) {
    if (n < 0 || n >= pictureCount_) return 0;
    Ref<Vpicture> p = getImage(n);
    if (!p->hasPixels() && p->type == Vpicture::kRunLength && scale == kOne && opacity == kOne &&
        int64_t(x1) - x0 == p->width && int64_t(y1) - y0 == p->height) {
        // This path stores no pixels and leaves `used` alone, so a picture drawn this way is
        // decoded afresh each time.
        decodeRunLengthDirect(p->data, p->width, p->height, buffer, bufferWidth, bufferHeight, x0,
                              y0);
        return 0;
    }
    p = getPixels(n);
    return p->draw(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1, screenX, screenY, scale,
                   depth, opacity);
}

// Two laps are enough: the first may do no more than clear marks, the second finds those pictures
// unmarked. A 100 x 50 picture counts as 20000 bytes, so a request for 30000 takes two of them
// (30000, 10000, -10000).
int32_t Vilib::freeMemory(int32_t bytes) {
    int64_t wanted = bytes;
    int32_t index = sweepPosition_;
    if (index < 0 || index >= pictureCount_) index = 0;
    for (int64_t visit = 0; visit < 2 * int64_t(pictureCount_); ++visit) {
        Vpicture* p = pictures_[index].get();
        if (p && p->used) {
            p->used = 0;  // second chance
        } else if (p && !p->pixels.empty()) {
            wanted -= int64_t(p->pixels.length()) * 4;
            p->pixels = IntArray();
            if (wanted < 1) {
                // Stays on the picture just emptied; the next sweep passes over it because it has
                // no pixels.
                sweepPosition_ = index;
                return 1;
            }
        }
        index = index + 1 == pictureCount_ ? 0 : index + 1;
    }
    sweepPosition_ = index;
    return 0;
}

Ref<Vpicture> Vilib::getImage(int32_t n) {
    if (n >= 0 && n < pictureCount_ && pictures_[n]) return pictures_[n];
    if (!standIn_) standIn_ = make<Vpicture>();
    return standIn_;
}

Ref<Vpicture> Vilib::getPixels(int32_t n) {
    Ref<Vpicture> p = getImage(n);
    if (!p->hasPixels()) decodePixels(p);
    // Marked after decoding, since the allocations in there can run a sweep that would clear the
    // mark again.
    p->used = 1;
    return p;
}

void Vilib::load(Ref<String> name, int32_t) {
    pictures_ = {};
    pictureCount_ = 0;
    sharedHeader_ = {};
    sweepPosition_ = 0;
    ended_ = false;
    loadProblem_ = nullptr;

    Ref<StringBuffer> path = make<StringBuffer>();
    path->append(lit("/"))->append(name.get())->append(lit(".bin"));
    input_ = InputStream::open(path->toString(), kFileLimit);
    if (!input_) {
        loadProblem_ = "cannot be opened";
        return;
    }
    // Noted before any number is read, because noteProblem keeps the first problem.
    if (input_->refused()) noteProblem("is not a regular file or is larger than 16 MiB");
    int32_t count = readVarInt();
    sharedSize_ = readVarInt();
    // Negative at the end of the file, or when a stored number has its 32nd bit set.
    if (count < 0) {
        noteProblem(ended_ ? "ends early" : "has a bad picture count");
        count = 0;
    }
    if (count > kMaxPictures) {
        noteProblem("has more pictures than a library holds");
        count = kMaxPictures;
    }
    readRecords(count);
    // Unlike noteProblem this replaces an earlier message.
    if (ended_ && !input_->refused()) loadProblem_ = "ends early";  // the rest follows from that
    input_->close();
    input_ = nullptr;
}

// Seven bits per byte, highest first; a set top bit means more follow. Bytes 0x84 0x57 give 4 *
// 128 + 87 = 599. Bits beyond 32 fall off the top. A stored number can also come out as -1, so
// ended_ is what tells the end of the file.
int32_t Vilib::readVarInt() {
    if (!input_) return -1;
    uint32_t value = 0;
    for (;;) {
        int32_t b = input_->read();
        if (b < 0) {
            ended_ = true;
            return -1;
        }
        value = value << 7 | uint32_t(b & 0x7F);
        if (b < 128) return int32_t(value);
    }
}

void Vilib::releaseImage(int32_t n) {
    if (n < 0 || n >= pictureCount_) return;
    // With the mark left on, the sweep would spare the picture on its first visit.
    if (pictures_[n]) pictures_[n]->used = 0;
    sweepPosition_ = n;
}

void Vilib::installLowMemoryHandler(Vilib* library) {
    gLowMemoryLibrary = library;
    setLowMemoryHandler(library ? freeDecodedPictures : nullptr);
}

void Vilib::noteProblem(const char* problem) {
    // The pointer is kept, not the text, so pass string literals.
    if (!loadProblem_) loadProblem_ = problem;
}

// The picture list grows with the records actually in the file, so a damaged count cannot make
// it allocate more than the file could describe.
void Vilib::readRecords(int32_t count) {
    Array<Ref<Vpicture>> list;
    int32_t read = 0;
    bool headerRead = false;
    while (read < count) {
        if (read == list.length()) {
            // Doubles without passing count: for 100 pictures the capacities are 16, 32, 64, 100.
            int32_t capacity = read < count / 2 ? read * 2 : count;
            if (capacity < 16) capacity = count < 16 ? count : 16;
            Array<Ref<Vpicture>> larger = resized(list, read, capacity);
            if (larger.length() != capacity) {
                noteProblem("is too large to load");
                break;
            }
            list = larger;
        }
        Ref<Vpicture> p = readRecord(headerRead);
        if (!p) break;
        list[read++] = p;
    }
    pictures_ = read == list.length() ? list : resized(list, read, read);
    // Taken from the array rather than from `read`, so the bound holds even if the trimmed copy
    // could not be allocated.
    pictureCount_ = pictures_.length();
}

Ref<Vpicture> Vilib::readRecord(bool& headerRead) {
    int32_t type = readVarInt();
    if (ended_) return nullptr;  // the file ends where a record would begin
    Ref<Vpicture> p = make<Vpicture>();
    p->type = uint8_t(type);
    int32_t width = readVarInt();
    int32_t height = readVarInt();
    p->width = int16_t(width);
    p->height = int16_t(height);
    p->anchorX = int16_t(readVarInt());
    p->anchorY = int16_t(readVarInt());
    // Tests the full values, because the casts above hide an overflow: 65546 is stored as 10. The
    // rest of the record is still read, to reach the start of the next one.
    if (width < 0 || width > INT16_MAX || height < 0 || height > INT16_MAX)
        noteProblem("has a picture of impossible size");
    int64_t length = readVarInt();
    if (p->type == Vpicture::kCompressed) {
        int64_t alpha = readVarInt();
        // The first compressed record carries the shared header in front of its own stream and
        // counts it in its length. Length 5000 with alpha 200 leaves 5000 - 623 = 4377 colour
        // bytes and 4577 bytes of data.
        if (!headerRead) {
            readSharedHeader();
            headerRead = true;
            length -= Vpicture::kHeaderLength;
        }
        if (length < 0 || alpha < 0) noteProblem("has a picture of impossible length");
        if (length < 0) length = 0;
        if (alpha < 0) alpha = 0;
        if (length > INT32_MAX) length = INT32_MAX;
        p->compressedLength = int32_t(length);
        length += alpha;
        // Noted but not fatal: prepareSharedHeader enlarges the buffer when such a picture is
        // decoded.
        if (sharedSize_ < int64_t(Vpicture::kHeaderLength) + p->compressedLength)
            noteProblem("has a shared size smaller than a compressed picture");
    }
    if (length < 0 || length > INT32_MAX) {
        noteProblem("has a picture of impossible length");
        length = length < 0 ? 0 : INT32_MAX;
    }
    p->data = readBytes(int32_t(length));
    return p;
}

void Vilib::readSharedHeader() {
    int32_t size = sharedSize_;
    if (size > kLargestSharedSize) noteProblem("has an impossible shared size");
    // At least the header length in every case, so the copy below fits.
    if (size < Vpicture::kHeaderLength || size > kLargestSharedSize) size = Vpicture::kHeaderLength;
    sharedHeader_ = ByteArray(size);
    if (sharedHeader_.empty()) {
        // No room for it: step over the header bytes so the records stay in step.
        for (int32_t i = 0; i < Vpicture::kHeaderLength; ++i) input_->read();
        return;
    }
    ByteArray header = readBytes(Vpicture::kHeaderLength);
    for (int32_t i = 0; i < header.length(); ++i) sharedHeader_[i] = header[i];
}

ByteArray Vilib::readBytes(int32_t length) {
    if (length <= 0) return {};
    ByteArray bytes(length < kReadPiece ? length : kReadPiece);
    int32_t got = 0;
    while (got < length) {
        if (got == bytes.length()) {
            // 200 KiB is read into 64, 128, then 200 KiB. If the first allocation failed, got and
            // the array length are both 0, and one more attempt is made here.
            int32_t capacity = got < length / 2 ? got * 2 : length;
            if (capacity < kReadPiece) capacity = length < kReadPiece ? length : kReadPiece;
            ByteArray larger = resized(bytes, got, capacity);
            if (larger.length() != capacity) {
                noteProblem("is too large to load");
                break;
            }
            bytes = larger;
        }
        int32_t n = input_->read(bytes, got, bytes.length() - got);
        if (n <= 0) {
            ended_ = true;
            break;
        }
        got += n;
    }
    // Trimmed so that the length tells callers how many bytes were really read.
    return got == bytes.length() ? bytes : resized(bytes, got, got);
}

void Vilib::decodePixels(const Ref<Vpicture>& p) {
    if (p->width <= 0 || p->height <= 0) return;
    // Cannot overflow: 32767 * 32767 is below 2^31.
    const int32_t count = int32_t(p->width) * p->height;
    IntArray pixels(count);
    if (pixels.length() != count) return;  // cannot be had: the picture draws nothing
    if (p->type == Vpicture::kRunLength) {
        decodeRunLength(p->data, pixels.data(), count);
    } else if (p->type == Vpicture::kCompressed) {
        decodeCompressed(p, pixels);
    }
    // Stored last, so a sweep started by the decoder's own allocations cannot drop it. It is
    // stored even if decoding failed, which keeps a damaged picture from being decoded again at
    // each draw.
    p->pixels = pixels;
}

void Vilib::decodeCompressed(const Ref<Vpicture>& p, const IntArray& pixels) {
    const ByteArray& data = p->data;
    int32_t compressed = p->compressedLength;
    if (compressed < 0) compressed = 0;
    // The file may have ended inside this record, leaving less data than compressedLength
    // promises.
    if (compressed > data.length()) compressed = data.length();
    if (prepareSharedHeader(compressed)) {
        // Fetched after prepareSharedHeader, which may have replaced the array.
        uint8_t* header = sharedHeader_.data();
        for (int32_t i = 0; i < compressed; ++i) header[Vpicture::kHeaderLength + i] = data[i];
        // The decoder rejects a stream whose size differs from the picture's, so each picture
        // writes its own: width 300 becomes the bytes 1 and 44.
        header[kFrameSizeOffset] = uint8_t(p->height >> 8);
        header[kFrameSizeOffset + 1] = uint8_t(p->height);
        header[kFrameSizeOffset + 2] = uint8_t(p->width >> 8);
        header[kFrameSizeOffset + 3] = uint8_t(p->width);
        ByteArray row(int32_t(p->width) * 3);
        if (hasStandardFrame(sharedHeader_) && !row.empty())
            decodeCompressedColour(header, Vpicture::kHeaderLength + compressed, p->width,
                                   p->height, pixels.data(), row.data());
    }
    // Must follow the colour decode, which writes whole words with a top byte of 0 and would wipe
    // out the levels.
    if (compressed < data.length())
        applyAlphaRuns(data.data() + compressed, data.length() - compressed, pixels.data(),
                       pixels.length());
}

// Makes sure the shared header has room for the header and `compressed` bytes after it.
bool Vilib::prepareSharedHeader(int32_t compressed) {
    if (sharedHeader_.empty()) return false;
    int64_t needed = int64_t(Vpicture::kHeaderLength) + compressed;
    if (needed <= sharedHeader_.length()) return true;
    if (needed > INT32_MAX) return false;
    // Copies just the header; what follows it belongs to an earlier picture and is about to be
    // overwritten.
    ByteArray larger = resized(sharedHeader_, Vpicture::kHeaderLength, int32_t(needed));
    if (larger.empty()) return false;
    sharedHeader_ = larger;
    return true;
}
