// The computer player in the page (?autoplay=N): its presses reach the game as DOM events on
// the page's own listeners, so a whole round takes the road of a person's input.
#pragma once

#include <cstdint>

class Golf;

// Starts the player for `holes` holes; with `touch`, every press becomes the tap a person would
// make on a touch screen with the Pocket PC layout.
void startAutoplay(int32_t holes, bool touch);

// The player's turn; called whenever the game waits for its next frame. Does nothing when no
// player plays or once it has finished.
void autoplayFrame();

// A point of the golfer that a tap hits (its box has transparent corners and gaps); false when
// there is none.
bool golferTapPoint(Golf& game, int32_t& x, int32_t& y);
