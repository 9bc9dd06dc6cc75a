// Where the Windows game keeps its progress file "greenhop": beside the program for a portable
// copy whose folder can be written, else in the user's folder %APPDATA%\Greenhop\ (made when
// missing). The copy the installer put in place always uses the user's folder, even where its
// own folder is writable (Wine lets anyone write in Program Files): the installer records its
// folder in the registry, and a program started from that very folder is the installed copy.
#pragma once

#include <string>

// Start-up, after the program folder: sets the settings folder.
void setUpProgressFolder();

// Whether `folder` (ending with '\') is the one the installer records, compared as folders on
// the disk (so letter case, short names and a trailing separator do not matter).
bool isInstalledFolder(const std::wstring& folder);

// Whether a settings file can be written in `folder` (ending with '\'): a new file can be made
// there and the settings file's name is free or a plain file.
bool progressWritableIn(const std::wstring& folder);

// %APPDATA%\Greenhop\, ending with '\', made when missing; empty when it cannot be had.
std::wstring userProgressFolder();
