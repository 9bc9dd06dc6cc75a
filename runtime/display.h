// The platform services the game calls: each shell backend implements this interface.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

class Vdisplay : public Object {
  public:
    // "PocketPC" or "Smartphone" (an interned literal).
    virtual String* platformName() = 0;
    // 1 when the file's first bytes filled the whole array.
    virtual int32_t readFile(Ref<String> name, ByteArray bytes) = 0;
    // 1 when the file was written whole.
    virtual int32_t writeFile(Ref<String> name, ByteArray bytes) = 0;
    // Starts playing the named wave file in the background, replacing any sound playing; 1.
    virtual int32_t playSound(Ref<String> name) = 0;
    // The rectangle (x0, y0)-(x1, y1) of the game's frame buffer (width x height pixels of
    // 0xDDRRGGBB, rows top first) is drawn and should be shown. Called on the game thread after
    // the rectangle is complete; the display copies what it needs and never blocks the caller.
    // An empty rectangle (at every frame end) adds nothing: it is the display's chance to hand
    // over a rectangle it could not take at once.
    virtual void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1) = 0;
    // Ends the process with `status` (the menu's Exit command, on the game thread).
    virtual void exitProcess(int32_t status) = 0;
    // Whether the program may end itself; a page cannot close its browser tab, so Exit there
    // goes back to the title.
    virtual bool canExit() { return true; }
};
