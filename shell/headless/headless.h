// The headless backend: no window and no sound, a virtual clock, and input from a script or
// from the autoplayer; the backbone of the end-to-end tests and benchmarks.
#pragma once

struct Options;

// Runs the whole headless program; returns the exit status.
int runHeadless(const Options& options);
