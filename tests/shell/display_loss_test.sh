#!/usr/bin/env bash
# The X server killed under a running game, again and again at different moments (starting, at
# the title, playing a hole): every time the game must say so and end with status 1, never
# abort in its exit handlers or die of SIGPIPE, and leave any settings file whole.
set -u
game=$1
runs=${2:-21}
bin=$(cd "$(dirname "$game")" && pwd)
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill -9 $xvfb 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
said() { head -c 300 "$work/err"; }

# A portable copy of its own: its settings file lies beside it, and its single-copy guard in a
# runtime folder of its own.
mkdir -p "$work/game" "$work/run"
chmod 700 "$work/run"
cp "$bin/$(basename "$game")" "$work/game/"
for f in golf.bin f10.bin f13.bin f16.bin holes_1-3 holes_4-6 holes_7-9 holes_10-12 \
         holes_13-15 holes_16-18 arrow help.txt hit incup music swing water; do
    ln -s "$bin/$f" "$work/game/$f"
done

for run in $(seq "$runs"); do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 640x700x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$work/display")"
    XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy "$work/game/greenhopmob" \
        >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    # A third of the runs during the start, a third at the title, a third in a hole (Enter on
    # "New game" starts it; its terrain view is drawn every frame).
    case $((run % 3)) in
    0) sleep "0.$((run % 5 + 1))" ;;
    1) timeout 10 xdotool search --sync --name '^Greenhop$' >/dev/null 2>&1; sleep 0.3 ;;
    2)
        window=$(timeout 10 xdotool search --sync --name '^Greenhop$' 2>/dev/null | head -1)
        sleep 0.5
        [ -n "$window" ] && timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
        xdotool key Return 2>/dev/null
        sleep "0.$((run % 7 + 2))"
        ;;
    esac
    kill -9 "$xvfb"
    wait "$xvfb" 2>/dev/null
    xvfb=
    timeout 20 tail --pid=$pid -f /dev/null
    kill -9 "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    [ "$status" = 1 ] || fail "run $run: status $status: $(said)"
    grep -q "connection to the display was lost" "$work/err" || fail "run $run: $(said)"
    ! grep -q "pure virtual" "$work/err" || fail "run $run: $(said)"
    if [ -e "$work/game/greenhop" ]; then
        [ "$(stat -c %s "$work/game/greenhop")" = 10 ] || fail "run $run: settings file not whole"
    fi
done

[ $failures -eq 0 ] || exit 1
echo "display loss test passed ($runs runs)"
