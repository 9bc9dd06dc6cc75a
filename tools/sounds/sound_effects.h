#pragma once

#include <string>
#include <vector>

// The game's five sounds, synthesised: "hit" (the club meets the ball), "swing" (the club's
// whoosh), "incup" (the ball rattling into the cup), "water" (a splash) and "music" (the
// short tune of the menu and the end of a hole). Samples are in -1..1 at the game's rate.

const std::vector<std::string>& soundNames();

// The samples of the named sound; empty for an unknown name.
std::vector<float> makeSound(const std::string& name);

std::vector<float> makeHit();
std::vector<float> makeSwing();
std::vector<float> makeInCup();
std::vector<float> makeWater();
std::vector<float> makeMusic();
