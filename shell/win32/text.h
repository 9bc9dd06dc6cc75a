// Texts between the game's 8-bit paths and Windows' 16-bit ones. The game opens its files
// through the C library, which reads 8-bit paths in the process's code page, so both directions
// use that code page (UTF-8 where the program's manifest is honoured).
#pragma once

#include <string>

// False when `wide` has a character the code page cannot hold.
bool narrowText(const std::wstring& wide, std::string& narrow);
std::wstring widenText(const std::string& narrow);
