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

# Every data file there, one of them damaged: named with what is wrong, status 1, before any
# window. Each row: file | how it is damaged | what the line says.
data_files="golf.bin f10.bin f13.bin f16.bin holes_1-3 holes_4-6 holes_7-9 holes_10-12
            holes_13-15 holes_16-18 arrow help.txt hit incup music swing water"
while IFS='|' read -r file damage says; do
    [ -z "$file" ] && continue
    copy=$work/damaged-$file
    mkdir -p "$copy"
    cp "$game" "$copy/"
    for f in $data_files; do ln -s "$bin/$f" "$copy/$f"; done
    rm "$copy/$file"
    case $damage in
    empty) : >"$copy/$file" ;;
    huge) truncate -s 5M "$copy/$file" ;;
    zeros) head -c 4096 /dev/zero >"$copy/$file" ;;
    esac
    run "$copy/greenhopmob"
    [ "$status" = 1 ] || fail "damaged $file ($damage): status $status"
    grep -qF "damaged data file \"$file\" in $copy/ ($says)" "$work/err" ||
        fail "damaged $file ($damage): $(cat "$work/err")"
    # Headless runs play on with what loads.
    run "$copy/greenhopmob" --headless --autoplay --holes 1
    [ "$status" = 0 ] || fail "damaged $file ($damage), headless: status $status"
done <<ROWS
golf.bin|empty|holds no pictures
golf.bin|zeros|holds no pictures
f16.bin|empty|holds no glyphs
holes_7-9|zeros|holds no shapes
arrow|empty|holds no shapes
help.txt|huge|not a regular file of at most 4 MiB
ROWS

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
    # Starts the program $1 and closes its "Greenhop cannot start" box; the status must be 1.
    expect_box() {
        "$1" 2>"$work/err" &
        pid=$!
        box=
        for _ in $(seq 100); do
            box=$(xwininfo -root -tree | grep -o '0x[0-9a-f]* "Greenhop cannot start"' | head -1 | cut -d' ' -f1)
            [ -n "$box" ] && break
            sleep 0.1
        done
        [ -n "$box" ] || fail "no message box for $2 ($(cat "$work/err"))"
        [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return
        timeout 10 tail --pid=$pid -f /dev/null
        wait $pid
        status=$?
        [ "$status" = 1 ] || fail "$2 with a display: status $status"
    }
    expect_box "$work/lone/bin/greenhopmob" "missing data"

    # A program folder too long for the game's paths: the same kind of box, then status 1.
    long=$work/$(printf 'a-long-folder-name-%02d/' $(seq 1 12))
    mkdir -p "$long"
    cp "$game" "$long/"
    expect_box "$long/greenhopmob" "a program folder too long"
    grep -q "path is too long" "$work/err" || fail "program folder too long: $(cat "$work/err")"
    unset DISPLAY
fi

[ $failures -eq 0 ] || exit 1
echo "exit status test passed"
