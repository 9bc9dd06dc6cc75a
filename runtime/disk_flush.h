// Pushes a written file's data through to the disk, so a rename that follows cannot leave a
// renamed but empty file after a power cut. One implementation per platform.
#pragma once

#include <cstdio>

// True when the data of `file` (already flushed out of the C library's buffer) is on the disk.
bool flushToDisk(std::FILE* file);
