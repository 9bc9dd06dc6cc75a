// A preview of the pictures as a player sees them: mock 240 x 320 game views with the sky, the
// textured ground in perspective and the sprites at the sizes the game gives them.
#pragma once

#include <string>
#include <vector>

#include "tools/ilib/image.h"
#include "tools/ilib/png_file.h"

namespace ilib {

struct ScenePicture {
    const LevelImage* pixels;
    Anchor anchor;
};

// pictures are indexed by picture number; false with error set when it cannot be written or
// the library has fewer pictures than the game uses.
bool writeScenePreview(const std::string& path, const std::vector<ScenePicture>& pictures,
                       std::string& error);

}  // namespace ilib
