#!/usr/bin/env bash
# The real SDL window on a virtual X server: it opens at 480 x 640 showing the sky gradient with
# every game pixel doubled, takes a key and a resize, keeps to one copy, and ends with status 0.
set -u
game=$1
probe=$2
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; kill $gamepid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }

"$game" --size 480x640 &
gamepid=$!
hash=$("$probe" check 480 640) || fail "first picture"

window=$(timeout 20 xdotool search --sync --name '^Greenhop$' | head -1)
[ -n "$window" ] || fail "no window"
[ "$("$probe" class)" = GREENHOPMOB ] || fail "the window's class is not GREENHOPMOB"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no 64-pixel icon"
xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 176 by 208' ||
    fail "the window does not keep the smallest layout's size as its minimum"
# Let the first "Loading..." screen pass, then move the menu's highlight with a real key press.
sleep 3
hash=$("$probe" check 480 640) || fail "picture after loading"
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Down
hash=$("$probe" changed 480 640 "$hash") || fail "the key did not change the menu"

# A second copy brings the first to the front and ends at once.
timeout 10 "$game" --size 480x640
[ $? -eq 0 ] || fail "second copy status"
[ "$("$probe" count)" = 1 ] || fail "a second window opened"

# The pixel factor follows the window: 600 x 700 is still doubled (a 300 x 350 game view).
timeout 10 xdotool windowsize "$window" 600 700
"$probe" check 600 700 >/dev/null || fail "picture after the resize"

timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key Escape
for _ in $(seq 100); do kill -0 $gamepid 2>/dev/null || break; sleep 0.1; done
wait $gamepid
status=$?
gamepid=
[ $status -eq 0 ] || fail "exit status $status"
echo "window test passed"
