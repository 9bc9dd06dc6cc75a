// The course props: pin flag, tree, bush, ball and ball shadow. Each comes with its hot spot:
// the point that stands on the ground (the ball's and the shadow's: where the ball touches it).
#pragma once

#include "tools/ilib/image.h"
#include "tools/ilib/png_file.h"

namespace art {

struct Drawn {
    ilib::RgbaImage image;
    ilib::Anchor anchor;
};

Drawn drawFlag();
Drawn drawTree();
Drawn drawBush();
// The game's ball is 10 pixels across; other sizes are the same drawing scaled.
Drawn drawBall(int size = 10);
Drawn drawBallShadow();

}  // namespace art
