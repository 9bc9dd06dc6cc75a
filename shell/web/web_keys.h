// The page's keyboard events in the handheld's virtual-key codes, for the shared translation.
#pragma once

#include <cstdint>

// The virtual key of a DOM `KeyboardEvent.key` value ("ArrowLeft", "Enter", "F1", "7", ...);
// 0 for every other key.
int32_t virtualKeyForDomKey(const char* key);

// The DOM key name of a virtual key (the first row of the table that gives it), or null.
const char* domKeyForVirtualKey(int32_t virtualKey);

// The character a key types: its code when `key` is one printable ASCII character (" ", "#",
// "a"), else 0 (named keys such as "Enter", and characters beyond ASCII).
int32_t characterForDomKey(const char* key);

// Ctrl+A and Ctrl+Q: taken by the accelerator table, they do nothing.
bool isAcceleratorKey(const char* key);
