// The display going away under a running game (the X server killed or its connection lost).
#pragma once

// Window thread, once the video has started: when the X connection breaks, the game says so and
// ends at once with status 1 (SIGPIPE is ignored, so a write to the lost connection fails
// instead of killing the process). Xlib's own answer is exit(1), whose exit handlers destroy the
// process's static objects while the game thread is still using them; ending without them
// leaves the settings file as it was or as last written whole (it is always replaced whole).
void endCleanlyWhenTheDisplayGoes();
