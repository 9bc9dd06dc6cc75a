// The one-line summary of the game's state that the headless shell prints for tests.
#include "game/golf.h"
#include "game/pictures.h"
#include "terrain/terrain_view.h"

namespace {
void field(const Ref<StringBuffer>& line, const char* name, int32_t value) {
    line->appendChar(' ');
    line->append(lit(name))->append(value);
}
}  // namespace

Ref<String> Golf::stateSummary() {
    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("state="))->append(int32_t(state));
    field(line, "hole=", holeIndex + 1);
    field(line, "strokes=", strokes);
    field(line, "total=", settingsTotal(card));
    field(line, "club=", club);
    field(line, "power=", power);
    field(line, "wind=", (windStrength + 0x4000) >> 15);
    field(line, "muted=", muted);
    line->append(
        lit(golferBaseFrame == Picture::kFemaleGolfer ? " figure=female" : " figure=male"));
    // Where the shot stands: the aim, the camera's heading and the ball's ground position.
    field(line, "aim=", aimHeading);
    field(line, "camera=", view ? view->getHeading() : 0);
    field(line, "ballx=", ball ? ball->getWorldX() : 0);
    field(line, "ballz=", ball ? ball->getWorldZ() : 0);
    return line->toString();
}
