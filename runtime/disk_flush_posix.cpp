/*
 * Uses fsync on the descriptor beneath `file`; zero means success.
 */
#include "runtime/disk_flush.h"

#include <unistd.h>

bool flushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }
