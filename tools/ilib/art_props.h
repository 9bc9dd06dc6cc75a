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
Drawn drawBall();
Drawn drawBallShadow();

}  // namespace art
