// The title picture: the game's name over a small golf scene, a rounded badge that sits above the
// main menu. Its hot spot is placed at (view width / 2, 64).
#pragma once

#include "tools/ilib/art_props.h"

namespace art {

Drawn drawTitle();

}  // namespace art
