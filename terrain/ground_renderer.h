// The terrain view's render on every core: the rectangle is cut into bands of columns, which the
// game thread and a small pool of worker threads (started once, when the thread count is set)
// render side by side, each with its own region lookup state and scratch. The game thread
// gathers the camera, tables and textures first, so the workers touch no counted object, and
// returns once every band is done. The pictures are the same for every thread count.
#pragma once

#include <cstdint>

#include "runtime/array.h"

class Vterrain;

namespace GroundRenderer {
// A WebAssembly build without threads renders on the calling thread alone.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int32_t kMostThreads = 1;
#else
constexpr int32_t kMostThreads = 8;
#endif
constexpr int32_t kBandWidth = 16;  // columns per band handed out

// Threads that render (1 to kMostThreads; 1, the start value, renders on the calling thread
// alone). Changing it stops the old workers and starts the new ones. Game thread only.
void setThreads(int32_t threads);
int32_t threads();

// Ground and sky of the rectangle, cut to the buffer (W words per row) and the view's tables.
void render(Vterrain& view, const IntArray& buffer, int32_t bufferWidth, int32_t x0, int32_t y0,
            int32_t x1, int32_t y1);
}  // namespace GroundRenderer
