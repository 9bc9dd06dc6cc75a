// Resource numbers of greenhopmob.exe, shared by the resource script and the code.
#pragma once

#define GREENHOP_STRING_TITLE 1
#define GREENHOP_STRING_CLASS 2
#define GREENHOP_ICON 101
#define GREENHOP_ACCELERATORS 2
#define GREENHOP_COMMAND_QUIT 40000
#define GREENHOP_COMMAND_ABOUT 40002
