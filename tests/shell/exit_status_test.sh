#!/usr/bin/env bash
# The program's exit status and what it says, for each way a start can go: asked for help or
# the version, a bad command line, no display, a video driver that does not exist, data files
# missing or unreadable (with and without a display to show a message box), and a driver that
# shows nothing when the player asks for it by name.
set -u
game=$1
bin=$(dirname "$game")
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the program with no data beside it, and one whose help text is a folder.
mkdir -p "$work/lone/bin" "$work/broken"
cp "$game" "$work/lone/bin/"
cp -r "$bin"/. "$work/broken/"
rm -f "$work/broken/greenhop" "$work/broken/help.txt"
mkdir "$work/broken/help.txt"

# Runs the game without a display; sets status, out and err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u GREENHOP_DATA XDG_DATA_HOME="$work/xdg" \
        SDL_AUDIODRIVER=dummy "$@" >"$work/out" 2>"$work/err" </dev/null &
    wait $!
    status=$?
}

# Each row: expected status | text expected on standard output or error | environment, program
# and arguments.
while IFS='|' read -r expected text args; do
    [ -z "$expected" ] && continue
    # shellcheck disable=SC2086
    run $args
    [ "$status" = "$expected" ] || fail "$args: status $status, not $expected ($(cat "$work/err"))"
    if [ -n "$text" ] && ! grep -qF -- "$text" "$work/out" "$work/err"; then
        fail "$args: no \"$text\" in: $(cat "$work/out" "$work/err")"
    fi
done <<ROWS
0|usage: greenhopmob|$game -h
0|usage: greenhopmob|$game --help
0|greenhopmob 1.|$game -v
0|greenhopmob 1.|$game --version
2|unknown argument: --bogus|$game --bogus
2|bad size|$game --size 0x0
1|cannot open a window: no display|$game
1|cannot open a window|SDL_VIDEODRIVER=nosuch $game
1|missing data file "golf.bin" (searched $work/lone/bin/ and $work/lone/share/greenhop/)|$work/lone/bin/greenhopmob
1|missing data file "help.txt"|$work/lone/bin/greenhopmob
1|missing data file "help.txt" (searched $work/broken/ and|$work/broken/greenhopmob
1|missing data file "golf.bin" (searched $work/nowhere/)|GREENHOP_DATA=$work/nowhere $game
ROWS

# The folder with a help text that is a folder misses that one file and no other.
run "$work/broken/greenhopmob"
[ "$(grep -c 'missing data file' "$work/err")" = 1 ] || fail "broken folder: $(cat "$work/err")"

# A driver that shows nothing is used when asked for by name: the game runs until stopped.
run timeout 3 env SDL_VIDEODRIVER=dummy "$game"
[ "$status" = 124 ] || fail "the dummy driver asked for: status $status ($(cat "$work/err"))"

# With a display, missing data is shown in a message box too; the program ends with 1 once
# it is closed.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    "$work/lone/bin/greenhopmob" 2>"$work/err" &
    pid=$!
    box=
    for _ in $(seq 100); do
        box=$(xwininfo -root -tree | grep -o '0x[0-9a-f]* "Greenhop cannot start"' | head -1 | cut -d' ' -f1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box for missing data"
    [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return
    timeout 10 tail --pid=$pid -f /dev/null
    wait $pid
    status=$?
    [ "$status" = 1 ] || fail "missing data with a display: status $status"
    unset DISPLAY
fi

[ $failures -eq 0 ] || exit 1
echo "exit status test passed"
