/*
 * Hands out zero-filled blocks in a retry loop: after a refusal by the heap the installed
 * low-memory handler may free something, and the request is tried again until it succeeds or the
 * handler gives up. Counted objects draw on the same routine but end the program where a buffer
 * request gets null.
 */
#include "runtime/object.h"

#include <cstdio>
#include <cstdlib>

namespace {
LowMemoryHandler gLowMemory = nullptr;
HeapRefusal gRefusal = nullptr;

void* heapAllocate(int64_t size) {
    if (gRefusal && gRefusal(size)) return nullptr;
    // calloc may answer null for zero bytes, which would look like a shortage, so an empty request
    // takes one byte.
    return std::calloc(1, size > 0 ? std::size_t(size) : 1);
}
}  // namespace

void setLowMemoryHandler(LowMemoryHandler handler) {
    gLowMemory = handler;
}
void setHeapRefusalForTesting(HeapRefusal refuse) {
    gRefusal = refuse;
}

void* allocate(int64_t size) {
    // A block the heap can never give is refused at once: freeing pictures would not help.
    if (size < 0 || size > kLargestBlock) return nullptr;
    for (;;) {
        if (void* block = heapAllocate(size)) return block;
        if (!gLowMemory) return nullptr;
        if (!gLowMemory(int32_t(size))) return nullptr;
    }
}

void deallocate(void* block) {
    std::free(block);
}

void* Object::operator new(std::size_t size) {
    void* block = allocate(int64_t(size));
    if (!block) {
        std::fputs("Greenhop: out of memory\n", stderr);
        std::exit(1);
    }
    return block;
}
