// The computer player. It presses only the keys a person would, one at a time, and decides from
// what a person can see: the ball, the pin, the wind in the HUD, the course map's surfaces and
// the power meter. Its feel for the clubs comes from its own practice range: a flat fairway on
// which it hits every club at every meter value once, before its first shot with that club.
#include "game/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "game/golf.h"
#include "game/rules.h"
#include "game/score_panel.h"
#include "game/tables.h"
#include "runtime/stream.h"
#include "terrain/course_surface.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
constexpr int32_t kClubMenuKey = '1';  // the digit key of the aiming legend's "1 Club"

constexpr int32_t kPowerStep = kMeterRisePerMs * kFrameMs;  // the meter's rise in one frame
constexpr int32_t kPowerSteps = (kFullPower + kPowerStep - 1) / kPowerStep;
constexpr Fixed kUnit = kOne;
constexpr Fixed kLostBallBerth = 12 * kOne;
constexpr int32_t kWidestLayUp = 24;  // aim steps to either side of the pin, about 34 degrees

int32_t powerOfStep(int32_t step) {
    return std::min(step * kPowerStep, kFullPower);
}

int64_t lengthOf(int64_t dx, int64_t dz) {
    return fixedSqrt((dx * dx + dz * dz) >> 15);
}

using Landing = FlatShot;

// The game's flat fairway, for practice swings with the game's own launch and ball physics.
class PracticeRange {
  public:
    // One shot along +x with the wind given in the shot's frame (ahead, to the right).
    Landing hit(int32_t club, int32_t power, Fixed windAhead, Fixed windRight) {
        return fairway_.fly(launchSpeeds(club, power), windAhead, windRight);
    }

    // The windless result of a club at a meter step (1 .. kPowerSteps), practised on first use.
    const Landing& calm(int32_t club, int32_t step) {
        std::vector<Landing>& row = calm_[club];
        if (row.empty()) {
            row.resize(kPowerSteps + 1);
            for (int32_t s = 1; s <= kPowerSteps; ++s) row[s] = hit(club, powerOfStep(s), 0, 0);
        }
        return row[std::clamp(step, 1, kPowerSteps)];
    }

  private:
    FlatRange fairway_;
    std::vector<Landing> calm_[kClubCount];
};

// One shot the player means to play.
struct Plan {
    int32_t club = 0;
    int32_t turns = 0;  // presses of Right (positive) or Left (negative) from the aim it saw
    int32_t step = 1;   // meter step at which to stop it
    int64_t cost = INT64_MAX;
};

// A lie from which a shot went into the water or off the course, and where those balls ended.
struct Penalty {
    Fixed x = 0, z = 0;
    int32_t count = 0;
    std::vector<std::pair<Fixed, Fixed>> spots;
};

// Everything the player keeps in mind between frames.
struct Memory {
    PracticeRange range;
    int32_t startTime = 0;  // clock at the first frame
    int32_t total = 0;
    int32_t targetPower = 0;
    bool planned = false;
    Plan plan;
    int32_t planAim = 0;  // the aim the plan's turns start from
    Fixed planX = 0, planZ = 0;
    int32_t planStrokes = -1;
    std::vector<Penalty> penalties;
};

// The view of the game the player decides from.
struct Lie {
    Fixed x = 0, z = 0;    // ball
    Fixed px = 0, pz = 0;  // pin
    int64_t distance = 0;
    int32_t kind = 0;
    int32_t aim = 0;
    Fixed windX = 0, windZ = 0;
    int32_t penalties = 0;
    const std::vector<std::pair<Fixed, Fixed>>* spots = nullptr;
};

class Planner {
  public:
    Planner(Golf& game, PracticeRange& range, const Lie& lie)
        : game_(game), range_(range), lie_(lie) {}

    Plan best() {
        Plan chosen;
        int32_t aim = nearestAimTurns(lie_.aim);
        // Straight at the pin first; lines to either side are for playing round trouble.
        for (int32_t offset = 0; offset <= kWidestLayUp; offset += 2) {
            for (int32_t side : {1, -1}) {
                if (offset == 0 && side < 0) continue;
                int32_t turns = aim + side * offset;
                for (int32_t club = 0; club < kClubCount; ++club) {
                    if (!clubAllowed(club) || (club == kPutter && offset != 0)) continue;
                    for (int32_t step = 1; step <= kPowerSteps; ++step) {
                        Plan p{club, turns, step, 0};
                        p.cost = cost(p, range_.calm(club, step), chosen.cost);
                        if (p.cost < chosen.cost) chosen = p;
                    }
                }
            }
        }
        if (chosen.cost == INT64_MAX) chosen = Plan{kWedge, aim, kPowerSteps / 2, 0};
        allowForWind(chosen);
        return chosen;
    }

  private:
    // Turns of the aim that point the ball most nearly at the pin.
    int32_t nearestAimTurns(int32_t aim) const {
        int32_t best = 0;
        int64_t bestMiss = INT64_MAX;
        for (int32_t n = -128; n <= 128; ++n) {
            int32_t h = int32_t(uint32_t(aim) + uint32_t(n * kAimStep));
            int64_t dx = int64_t(lie_.px) - lie_.x, dz = int64_t(lie_.pz) - lie_.z;
            int64_t ahead = dx * fixedSin(h) - dz * fixedCos(h);
            int64_t side = dx * fixedCos(h) + dz * fixedSin(h);
            if (ahead <= 0) continue;
            int64_t miss = std::abs(side);
            if (miss < bestMiss || (miss == bestMiss && std::abs(n) < std::abs(best))) {
                bestMiss = miss;
                best = n;
            }
        }
        return best;
    }

    bool clubAllowed(int32_t club) const {
        if (club != kPutter) return true;
        // Putts from the green, and from smooth ground around it when the way is smooth too.
        if (lie_.kind == SurfaceKind::kGreen) return true;
        if (lie_.distance > clubTable[kPutter].carry) return false;
        for (int32_t i = 0; i <= 8; ++i) {
            Fixed x = Fixed(lie_.x + (int64_t(lie_.px) - lie_.x) * i / 8);
            Fixed z = Fixed(lie_.z + (int64_t(lie_.pz) - lie_.z) * i / 8);
            if (!surfacePuttable(surface(x, z))) return false;
        }
        return true;
    }

    int32_t surface(Fixed x, Fixed z) const {
        if (!onCourse(x, z)) return -1;
        return game_.terrain->textureAt(x, z);
    }

    // A point `along` ahead and `across` to the right of the ball for an aim.
    void pointAt(int32_t heading, Fixed along, Fixed across, Fixed& x, Fixed& z) const {
        x = Fixed(
            lie_.x +
            ((int64_t(along) * fixedSin(heading) + int64_t(across) * fixedCos(heading)) >> 15));
        z = Fixed(
            lie_.z +
            ((-int64_t(along) * fixedCos(heading) + int64_t(across) * fixedSin(heading)) >> 15));
    }

    bool hazard(Fixed x, Fixed z) const {
        if (!onCourse(x, z)) return true;
        // Where earlier balls from here were lost, whatever the map says.
        if (lie_.spots) {
            for (const auto& [sx, sz] : *lie_.spots)
                if (lengthOf(int64_t(x) - sx, int64_t(z) - sz) < kLostBallBerth) return true;
        }
        return surface(x, z) == SurfaceKind::kWater;
    }

    // How bad the shot looks: the distance it would leave to the pin, plus a large charge when
    // it might end in the water or off the course (with a wider berth after earlier penalties).
    int64_t cost(const Plan& p, const Landing& l, int64_t bound) const {
        int32_t heading = int32_t(uint32_t(lie_.aim) + uint32_t(p.turns * kAimStep));
        Fixed x = 0, z = 0;
        pointAt(heading, l.along, l.across, x, z);
        int64_t c = lengthOf(int64_t(x) - lie_.px, int64_t(z) - lie_.pz);
        if (p.club == kPutter) {
            // A putt is best a little past the hole: short ones never drop.
            int64_t past = int64_t(l.along) - lie_.distance;
            c = past < 0 ? -past * 3 : std::abs(past - kUnit);
        }
        if (c >= bound) return c;
        int64_t margin = int64_t(l.along) / 40 * (1 + lie_.penalties) + kUnit;
        int64_t risk = 0;
        for (int32_t i = 0; i <= 8; ++i) {
            Fixed a = Fixed(l.carryAlong + (int64_t(l.along) - l.carryAlong) * i / 8);
            for (int32_t side = -1; side <= 1; ++side) {
                for (int32_t stretch = -1; stretch <= 1; ++stretch) {
                    if (i != 0 && i != 8 && (side != 0 || stretch != 0)) continue;
                    Fixed px = 0, pz = 0;
                    pointAt(heading, Fixed(a + stretch * margin), Fixed(side * margin), px, pz);
                    if (hazard(px, pz)) risk += (side == 0 && stretch == 0) ? 8 : 1;
                }
            }
        }
        return c + risk * (int64_t(40) << 15);
    }

    // Adjusts aim and power for the wind, from practice swings with the wind of the moment, so
    // that the ball ends where the windless shot would.
    void allowForWind(Plan& p) {
        int32_t heading0 = headingOf(p);
        Fixed tx = 0, tz = 0;
        const Landing& calm = range_.calm(p.club, p.step);
        pointAt(heading0, calm.along, calm.across, tx, tz);
        for (int32_t round = 0; round < 4; ++round) {
            int32_t heading = headingOf(p);
            Fixed ahead = Fixed((int64_t(lie_.windX) * fixedSin(heading) -
                                 int64_t(lie_.windZ) * fixedCos(heading)) >>
                                15);
            Fixed right = Fixed((int64_t(lie_.windX) * fixedCos(heading) +
                                 int64_t(lie_.windZ) * fixedSin(heading)) >>
                                15);
            Landing l = range_.hit(p.club, powerOfStep(p.step), ahead, right);
            Fixed x = 0, z = 0;
            pointAt(heading, l.along, l.across, x, z);
            // The miss in the frame of the aim: long or short, and to the side.
            int64_t dx = int64_t(tx) - x, dz = int64_t(tz) - z;
            int64_t missAhead = (dx * fixedSin(heading) - dz * fixedCos(heading)) >> 15;
            int64_t missSide = (dx * fixedCos(heading) + dz * fixedSin(heading)) >> 15;
            int64_t reach = std::max<int64_t>(l.along, kUnit);
            // One aim step turns the ball's line by 128 / 32768 of a turn.
            int64_t perStep = std::max<int64_t>(reach * 804 / 32768, 1);
            int32_t turn =
                int32_t((2 * missSide + (missSide > 0 ? perStep : -perStep)) / (2 * perStep));
            const Landing& now = range_.calm(p.club, p.step);
            const Landing& more = range_.calm(p.club, std::min(p.step + 1, kPowerSteps));
            int64_t perPower = std::max<int64_t>(int64_t(more.along) - now.along, kUnit / 4);
            int32_t push =
                int32_t((2 * missAhead + (missAhead > 0 ? perPower : -perPower)) / (2 * perPower));
            if (turn == 0 && push == 0) break;
            p.turns += std::clamp(turn, -8, 8);
            p.step = std::clamp(p.step + std::clamp(push, -20, 20), 1, kPowerSteps);
        }
    }

    int32_t headingOf(const Plan& p) const {
        return int32_t(uint32_t(lie_.aim) + uint32_t(p.turns * kAimStep));
    }

    Golf& game_;
    PracticeRange& range_;
    const Lie& lie_;
};

Lie lieOf(Golf& game, const Memory& memory) {
    Lie lie;
    lie.x = game.ball->getWorldX();
    lie.z = game.ball->getWorldZ();
    lie.px = game.pin->getWorldX();
    lie.pz = game.pin->getWorldZ();
    lie.distance = lengthOf(int64_t(lie.x) - lie.px, int64_t(lie.z) - lie.pz);
    lie.kind = game.terrain->textureAt(lie.x, lie.z);
    lie.aim = game.aimHeading;
    WindVelocity wind = windVelocity(game.windStrength, game.windDirection);
    lie.windX = wind.x;
    lie.windZ = wind.z;
    for (const Penalty& p : memory.penalties) {
        if (p.x == lie.x && p.z == lie.z) {
            lie.penalties = p.count;
            lie.spots = &p.spots;
        }
    }
    return lie;
}

void notePenalty(Memory& memory, Golf& game, Fixed x, Fixed z) {
    Penalty* entry = nullptr;
    for (Penalty& p : memory.penalties)
        if (p.x == game.lastLie->x && p.z == game.lastLie->z) entry = &p;
    if (!entry) {
        memory.penalties.push_back({game.lastLie->x, game.lastLie->z, 0, {}});
        entry = &memory.penalties.back();
    }
    ++entry->count;
    entry->spots.emplace_back(x, z);
}

void aimShot(Golf& game, AutoplayInput& input, Memory& memory);

// The key that picks a club in the club menu: the first character of its label.
int32_t clubKey(int32_t club) {
    return uint8_t(clubLabels[club]->text()[0]);
}
}  // namespace

struct AutoplayMemory : Memory {};

Autoplayer::Autoplayer(int32_t holes, int32_t players, int32_t practiceHole)
    : holes_(holes),
      players_(practiceHole > 0 ? 1 : players),
      practiceHole_(practiceHole),
      memory_(std::make_unique<AutoplayMemory>()) {}
Autoplayer::~Autoplayer() = default;

bool Autoplayer::onFrame(Golf& game, AutoplayInput& input) {
    Memory& memory = *memory_;
    if (waitFrames_++ == 0) memory.startTime = currentTimeMillis();
    GameState state = game.state;
    bool entered = int32_t(state) != lastState_;
    lastState_ = int32_t(state);

    if (entered && (state == GameState::kWater || (state == GameState::kMap && game.messageText)))
        // The physics still holds the lost ball where it ended.
        notePenalty(memory, game, game.physics->position->x, game.physics->position->z);

    if (state == GameState::kAiming) {
        playingHole_ = game.holeIndex + 1;
        player_ = game.currentPlayer();
    }
    if (state == GameState::kHoleOver && entered) {
        memory.total += game.strokes;
        totals_[player_] += game.strokes;
        ++finished_;
        if (players_ > 1) std::printf("player %d ", player_ + 1);
        std::printf("hole %d strokes %d\n", playingHole_, game.strokes);
        if (finished_ >= holes_ * players_) {
            if (players_ == 1)
                std::printf("total %d\n", memory.total);
            else
                for (int32_t p = 0; p < players_; ++p)
                    std::printf("player %d total %d\n", p + 1, totals_[p]);
            // For timing runs: how many frames the round took, and how long in game time.
            std::fprintf(stderr, "autoplay: %d frames, %d ms of game time\n", waitFrames_,
                         currentTimeMillis() - memory.startTime);
            return false;
        }
    }
    // One press at a time: the next waits until the game has taken the last one.
    if (game.queuedKeys() > 0) return true;

    // Who plays next is said before each hole of a round of several.
    if (game.roundPanels.handOverPanel && game.roundPanels.handOverPanel->hasParent()) {
        input.key(vk::kReturn);
        return true;
    }
    switch (state) {
        case GameState::kMainMenu:
            if (game.roundPanels.practicePanel && game.roundPanels.practicePanel->hasParent()) {
                // The hole is chosen with Right, one hole a press.
                if (game.roundPanels.practiceText->getText()->equals(
                        practiceLine(practiceHole_ - 1).get()))
                    input.key(vk::kReturn);
                else
                    input.key(vk::kRight);
            } else if (game.mainMenu && game.mainMenu->hasParent()) {
                if (practiceHole_ > 0)
                    input.character('T');
                else if (game.playersChosen != players_)
                    input.character('P');
                else
                    input.character('N');
            } else if (game.roundPanels.questionPanel &&
                       game.roundPanels.questionPanel->hasParent()) {
                input.character('N');
            }
            break;
        case GameState::kHoleOver:
            input.key(vk::kReturn);
            break;
        case GameState::kMap:
            input.key(vk::kReturn);
            break;
        case GameState::kAiming:
            aimShot(game, input, memory);
            break;
        case GameState::kPowerMeter:
            if (game.power > 0 && game.power + kPowerStep / 2 >= memory.targetPower)
                input.key(vk::kReturn);
            break;
        default:
            break;
    }
    return true;
}

namespace {
// One press towards the planned shot: the club, then the aim, then the swing.
void aimShot(Golf& game, AutoplayInput& input, Memory& memory) {
    if (game.clubMenu && game.clubMenu->hasParent()) {
        // Digits come as keys, the wedge's '#' and the putter's '*' as typed characters.
        int32_t key = clubKey(memory.plan.club);
        if (key >= '0' && key <= '9')
            input.key(key);
        else
            input.character(key);
        return;
    }
    Fixed bx = game.ball->getWorldX(), bz = game.ball->getWorldZ();
    if (!memory.planned || memory.planX != bx || memory.planZ != bz ||
        memory.planStrokes != game.strokes) {
        Lie lie = lieOf(game, memory);
        memory.plan = Planner(game, memory.range, lie).best();
        memory.planAim = game.aimHeading;
        memory.planX = bx;
        memory.planZ = bz;
        memory.planStrokes = game.strokes;
        memory.planned = true;
    }
    const Plan& plan = memory.plan;
    if (game.club != plan.club) {
        input.key(kClubMenuKey);
        return;
    }
    int32_t wanted = int32_t(uint32_t(memory.planAim) + uint32_t(plan.turns * kAimStep));
    int32_t off = int32_t(uint32_t(wanted) - uint32_t(game.aimHeading));
    if (off >= kAimStep / 2) {
        input.key(vk::kRight);
    } else if (off <= -kAimStep / 2) {
        input.key(vk::kLeft);
    } else {
        memory.targetPower = powerOfStep(plan.step);
        memory.planned = false;
        input.key(vk::kReturn);
    }
}
}  // namespace
