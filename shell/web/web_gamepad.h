// The browser's game controllers (the Gamepad API), read once a frame and mapped as on the
// desktop (shell/input.h).
#pragma once

class Viewport;

// Samples every controller the page sees and sends the changes since the last call to `view`
// (null before the game exists). A controller that went away lets go of what it held.
void pollGamepads(Viewport* view);
