/*
 * Uses _commit on the descriptor beneath `file`; zero means success.
 */
#include "runtime/disk_flush.h"

#include <io.h>

bool flushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }
