#!/usr/bin/env bash
# The Windows game, as a player gets it from greenhop-windows.zip, under Wine on a virtual X
# server; one case per call. "setup" (first) builds the zip when it is missing or old, makes a
# throwaway prefix and unzips the game into a folder whose name has a space and a letter
# beyond ASCII. The Linux game, headless, gives the
# pictures and the settings file that the Windows game must match after the same keys.
#
# Environment: GREENHOP_WINE, GREENHOP_WINESERVER, GREENHOP_WINEPREFIX, GREENHOP_BUILD (the
# native build folder), GREENHOP_WINDOWS_ZIP, GREENHOP_WINDOWS_PICTURE_DUMP,
# GREENHOP_PICTURE_DUMP, GREENHOP_GAME (the Linux game), GREENHOP_PROBE; for the installer,
# GREENHOP_WINDOWS_MSI, GREENHOP_WINDOWS_PACKAGE (the folder it is built in) and GREENHOP_WIXL.
#
# CI runs these beside every other test of the tree, so nothing here trusts a fixed delay: each
# wait has a generous bound, and each case starts from a game folder, Wine server and X server
# of its own, whatever an earlier case left behind.
set -euo pipefail

case_name=$1
export WINEPREFIX="$GREENHOP_WINEPREFIX"
export WINELOADER="$GREENHOP_WINE"
export WINEDEBUG=-all
# No .NET or web engine, and no menu entries of the installed game in the real desktop's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY 2>/dev/null || true

# The prefix is deleted and made afresh, so it must be the test's own folder.
case "$WINEPREFIX" in
*/wine/prefix) ;;
*)
    echo "refusing to use $WINEPREFIX as the test prefix" >&2
    exit 1
    ;;
esac
root=$(dirname "$WINEPREFIX")
# Folder names go through the code page both ways; the prefix's file names are UTF-8.
export LC_ALL=C.UTF-8
game_folder='Grün hop'
game_dir="$WINEPREFIX/drive_c/$game_folder"
game_exe="C:\\$game_folder\\greenhopmob.exe"
linux_dir="$root/linux"
work="$root/case-$case_name"
xvfb=
gamepid=

fail() {
    echo "FAIL ($case_name): $*" >&2
    [ -f "$work/game.log" ] && grep -v '^ALSA' "$work/game.log" | tail -20 >&2
    exit 1
}

# Ends every program of the prefix and waits until its server is gone.
stop_wine() {
    "$GREENHOP_WINESERVER" -k 2>/dev/null || true
    timeout 60 "$GREENHOP_WINESERVER" -w 2>/dev/null || true
}

# The game folder as unzipped, and no progress anywhere: what every case but setup starts from
# and leaves behind, so that one failing case (a folder left in the settings file's place, the
# damaged music) cannot fail the next.
reset_game() {
    [ -f "$game_dir/greenhopmob.exe" ] || return 0
    local users
    users=$(user_folder)
    rm -rf "$game_dir" "$WINEPREFIX/drive_c/a-long-folder-name-01"
    [ -z "$users" ] || rm -rf "$users/AppData/Roaming/Greenhop"
    mkdir -p "$game_dir"
    (cd "$game_dir" && unzip -q "$GREENHOP_WINDOWS_ZIP")
}

cleanup() {
    [ -n "$gamepid" ] && kill "$gamepid" 2>/dev/null
    stop_wine
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    [ "$case_name" = setup ] || reset_game
    true
}
trap cleanup EXIT

settle() { timeout 120 "$GREENHOP_WINESERVER" -w || fail "Wine's programs did not end"; }

# Waits up to $1 seconds for the command that follows to succeed.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The X server picks a free display number itself and writes it, with a newline, once it takes
# connections. The file is emptied before the server starts, so an earlier run's number is never
# read, and only a whole line counts.
display_written() { read -r display_number <"$work/display" 2>/dev/null || ! kill -0 "$xvfb" 2>/dev/null; }
start_x() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    display_number=
    within 60 display_written || fail "Xvfb did not start within 60 seconds"
    [[ $display_number =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(tail -5 "$work/xvfb.log")"
    export DISPLAY=":$display_number"
}

# Starts the Windows game in the background with the given arguments.
start_game() {
    "$GREENHOP_WINE" "$game_exe" "$@" >"$work/game.log" 2>&1 &
    gamepid=$!
}

game_ended() { ! kill -0 "$gamepid" 2>/dev/null; }

# Waits up to $1 seconds for the game to end; its exit status must be 0.
expect_exit_zero() {
    within "$1" game_ended || fail "the game did not end"
    status=0
    wait "$gamepid" || status=$?
    gamepid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# The Linux game runs the script $1 headless at 480 x 640 in its own folder; screenshots land in
# $work/linux and its settings file is left in $work/linux/greenhop.
headless() {
    rm -f "$linux_dir/greenhop"
    rm -rf "$work/linux"
    mkdir -p "$work/linux"
    printf '%b' "$1" >"$work/script"
    "$linux_dir/greenhopmob" --headless --size 480x640 --script "$work/script" \
        --out "$work/linux" >"$work/linux/output" || fail "the headless game failed"
    [ -f "$linux_dir/greenhop" ] && cp "$linux_dir/greenhop" "$work/linux/greenhop"
    true
}

# The window must come to show the headless screenshot $1 (saved as seen in $1-window.png).
expect_picture() {
    "$GREENHOP_PROBE" match "$work/linux/$1.png" "$work/$1-window.png" ||
        fail "the window does not show $1.png"
}

# Sets window to the first X window called $1 (a pattern), if there is one.
find_window() {
    window=$(timeout 10 xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ]
}

# The game's window, given the keyboard.
game_window() {
    within 120 find_window '^Greenhop$' || fail "no window called Greenhop"
    timeout 30 xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Waits until $1 windows called Greenhop are shown (the game's and its box's).
greenhop_windows() { [ "$("$GREENHOP_PROBE" count)" = "$1" ]; }
expect_windows() { within 120 greenhop_windows "$1" || fail "not $1 windows called Greenhop"; }

keys() { for k in "$@"; do xdotool key "$k"; sleep 0.2; done; }

# Asks the game's window to close, as its close button does, until it is gone: a request that
# reaches a loaded Wine as it is busy may be lost, and is then made again.
window_gone() { greenhop_windows 0; }
asked_to_close() { "$GREENHOP_PROBE" close >/dev/null; within 20 window_gone; }
close_game() {
    greenhop_windows 0 && fail "no window to close"
    within 120 asked_to_close || fail "the window did not close"
}

# The prefix's folder of the user Wine runs as (C:\users\NAME).
user_folder() { find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public | head -1; }

# Two full shots, then putts held ever shorter, again and again, until the hole is over and
# the progress file $1 appears: the meter's power grows with the time it runs, and a putt must
# not roll far past the hole. The next shot waits for the aiming screen's "Hole 1" box, which
# the flight hides ($work/linux/aiming.png, a headless screenshot). Sets shots.
holds="0.9 0.9 0.5 0.35 0.25 0.18 0.13 0.1 0.5 0.35 0.25 0.18 0.13 0.1 0.4 0.3 0.2 0.15 0.1 0.08"
aiming() {
    "$GREENHOP_PROBE" --within "${1:-120}" match "$work/linux/aiming.png" "$work/aiming-window.png" \
        0 0 36 12 2>/dev/null
}
# After a shot: the aiming screen again, or the hole over and the file $1 saved.
shot_over() { [ -f "$1" ] || aiming 2; }
play_hole() {
    aiming || fail "no aiming screen after New game"
    shots=0
    for hold in $holds; do
        [ -f "$1" ] && break
        xdotool key Return
        sleep "$hold"
        xdotool key Return
        shots=$((shots + 1))
        sleep 2
        within 120 shot_over "$1" ||
            fail "neither the aiming screen nor the saved hole after shot $shots"
    done
    [ -f "$1" ] || fail "the hole did not end after $shots shots"
}

rm -rf "$work"
mkdir -p "$work"
if [ "$case_name" != setup ]; then
    stop_wine
    reset_game
    [ -f "$game_dir/greenhopmob.exe" ] || fail "no game folder: the setup case did not pass"
fi
case "$case_name" in
setup)
    cmake --build "$GREENHOP_BUILD" --target greenhop-windows.zip >"$work/build.log" 2>&1 ||
        { tail -30 "$work/build.log" >&2; fail "building greenhop-windows.zip"; }
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$GREENHOP_WINE" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i"
    settle
    # The game as a player unzips it, into an empty folder.
    mkdir -p "$game_dir"
    (cd "$game_dir" && unzip -q "$GREENHOP_WINDOWS_ZIP") || fail "unzip"
    for file in greenhopmob.exe launcher.exe setup.ini README.txt golf.bin help.txt music; do
        [ -f "$game_dir/$file" ] || fail "$file is not in the zip"
    done
    # The Linux game beside the same data files.
    rm -rf "$linux_dir"
    mkdir -p "$linux_dir"
    cp "$game_dir"/* "$linux_dir/"
    rm -f "$linux_dir"/*.exe
    cp "$GREENHOP_GAME" "$linux_dir/greenhopmob"
    ;;
pictures)
    # Every compressed picture of the library as each build's decoder sees it.
    cp "$GREENHOP_WINDOWS_PICTURE_DUMP" "$WINEPREFIX/drive_c/picture_dump.exe"
    "$GREENHOP_WINE" 'C:\picture_dump.exe' "C:\\$game_folder" 'C:\pictures.bin' >"$work/windows.txt" 2>&1 ||
        fail "the Windows decoder: $(cat "$work/windows.txt")"
    "$GREENHOP_PICTURE_DUMP" "$game_dir" "$work/linux.bin" >/dev/null || fail "the Linux decoder"
    "$GREENHOP_PICTURE_DUMP" compare "$WINEPREFIX/drive_c/pictures.bin" "$work/linux.bin" 2 ||
        fail "the decoders disagree"
    ;;
window)
    headless 'wait 3000\nshot title.png\nkey Down\nwait 500\nshot down.png\nresize 400 600\nwait 500\nshot resized.png\nkey Up\nwait 500\nshot resized-up.png\n'
    start_x
    rm -f "$game_dir/greenhop"
    start_game --size 480x640
    expect_picture title
    game_window
    keys Down
    expect_picture down
    # A second start brings the first window to the front and ends at once.
    status=0
    timeout 60 "$GREENHOP_WINE" "$game_exe" >"$work/second.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    [ "$("$GREENHOP_PROBE" count)" = 1 ] || fail "a second window opened"
    timeout 10 xdotool windowsize "$window" 400 600
    expect_picture resized
    game_window
    keys Up
    expect_picture resized-up
    keys Return
    "$GREENHOP_PROBE" differs "$work/linux/resized-up.png" "$work/game-window.png" ||
        fail "Enter on New game did not start a game"
    close_game
    expect_exit_zero 60
    ;;
hole)
    # Swing and stop the meter, shot after shot, until the hole is over and saved.
    headless 'wait 3000\nshot title.png\nkey Return\nwait 6000\nshot aiming.png\n'
    start_x
    rm -f "$game_dir/greenhop"
    start_game --size 480x640
    expect_picture title
    game_window
    keys Return
    # While another program's window is in front the game pauses: a shot's flight stands still
    # (the aiming screen does not come back) until a second start brings the game to the front.
    aiming || fail "no aiming screen after New game"
    xdotool key Return
    sleep 0.9
    xdotool key Return
    "$GREENHOP_WINE" notepad >/dev/null 2>&1 &
    within 120 find_window Notepad || fail "no other window to put in front"
    notepad=$window
    xdotool windowmove "$notepad" 700 0
    sleep 10
    "$GREENHOP_PROBE" differs "$work/linux/aiming.png" "$work/paused-window.png" 0 0 36 12 ||
        fail "the flight went on behind another window"
    timeout 60 "$GREENHOP_WINE" "$game_exe" >"$work/second.log" 2>&1 || fail "the second start failed"
    game_window
    play_hole "$game_dir/greenhop"
    shots=$((shots + 1))
    # The Linux game after the same kind of play, up to the shot that ends its hole (its runs
    # are the same to the byte, so a second run can stop there). Both play against their own
    # clock (the power meter, the wind), so their stroke counts may differ; all else must be the
    # same, and the Windows game's strokes are the shots fired plus any penalty strokes.
    linux_play() {
        script='wait 3000\nkey Return\nwait 6000\n'
        for hold in $(echo $holds | tr ' ' '\n' | head -"$1"); do
            script="${script}key Return\nwait $(awk "BEGIN { print int($hold * 1000) }")\nkey Return\nwait 16000\nstate\n"
        done
        headless "$script"
    }
    linux_play 20
    linux_shots=$(grep '^frame=' "$work/linux/output" | grep -n ' hole=2 ' | head -1 | cut -d: -f1)
    [ -n "$linux_shots" ] || fail "the Linux game did not finish the hole"
    linux_play "$linux_shots"
    [ -f "$work/linux/greenhop" ] || fail "the Linux game did not finish the hole"
    cmp -n 2 "$game_dir/greenhop" "$work/linux/greenhop" || fail "the saved hole differs"
    cmp -i 4 "$game_dir/greenhop" "$work/linux/greenhop" || fail "the saved flags differ"
    [ "$(stat -c %s "$game_dir/greenhop")" -eq 10 ] || fail "the settings file is not 10 bytes"
    strokes=$(od -An -tu2 -j2 -N2 "$game_dir/greenhop" | tr -d ' ')
    [ "$strokes" -ge "$shots" ] && [ "$strokes" -le $((2 * shots)) ] ||
        fail "$strokes strokes saved after $shots shots"
    # Every sound is asked for, and handed to the player from memory.
    tr -d '\r' <"$work/game.log" >"$work/game.txt"
    for sound in swing hit incup music; do
        grep -qx "sound $sound" "$work/game.txt" || fail "the sound $sound was not asked for"
    done
    close_game
    expect_exit_zero 60
    ;;
settings)
    # The sound and figure switches of the main menu write the file; Escape there ends the game.
    headless 'wait 3000\nshot title.png\nkey Down\nkey Down\nkey Down\nkey Return\nwait 500\nkey Up\nkey Return\nwait 1000\nshot switched.png\n'
    start_x
    rm -f "$game_dir/greenhop"
    # The title's music damaged: 54 bytes whose format chunk claims 4 GiB. The game stays
    # silent and plays on.
    printf 'RIFF\x2e\0\0\0WAVEfmt \xff\xff\xff\xff\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data\x0a\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$game_dir/music"
    [ "$(stat -c %s "$game_dir/music")" = 54 ] || fail "the damaged music is not 54 bytes"
    start_game --size 480x640
    expect_picture title
    game_window
    keys Down Down Down Return
    sleep 0.5
    keys Up Return
    expect_picture switched
    cmp "$game_dir/greenhop" "$work/linux/greenhop" || fail "the settings files differ"
    keys Escape
    expect_exit_zero 60
    ;;
unwritable)
    # A portable copy whose settings file cannot be written beside it (a folder stands in its
    # place) keeps its progress in %APPDATA%\Greenhop\ without a word; with that one blocked
    # too, it says so once, in a box that Enter closes, and the game goes on taking keys.
    appdata=$(user_folder)/AppData/Roaming/Greenhop
    headless 'wait 3000\nshot title.png\nkey Down\nkey Down\nkey Down\nkey Return\nwait 500\nkey Up\nkey Return\nwait 1000\nshot switched.png\n'
    cp "$work/linux/greenhop" "$work/figure-switched"
    start_x
    rm -rf "$game_dir/greenhop" "$appdata"
    mkdir "$game_dir/greenhop"
    start_game --size 480x640
    expect_picture title
    game_window
    keys Down Down Down Return
    sleep 0.5
    keys Up Return
    expect_picture switched
    cmp "$appdata/greenhop" "$work/figure-switched" || fail "the progress is not in $appdata"
    grep -q 'cannot write' "$work/game.log" && fail "a write failed"
    keys Escape
    expect_exit_zero 60

    headless 'wait 3000\nshot title.png\nkey Down\nkey Down\nkey Return\nwait 500\nkey Down\nkey Return\nwait 1000\nshot switched.png\n'
    rm -rf "$appdata"
    mkdir -p "$appdata/greenhop"
    start_game --size 480x640
    expect_picture title
    game_window
    keys Down Down Return
    # The box comes up beside the game's window; Enter closes it.
    expect_windows 2
    keys Return
    expect_windows 1
    game_window
    keys Down Return
    expect_picture switched
    [ "$(grep -c 'cannot write "greenhop"' "$work/game.log")" = 1 ] || fail "not said exactly once"
    [ -d "$game_dir/greenhop" ] && [ -d "$appdata/greenhop" ] ||
        fail "a folder in the settings file's place is gone"
    ls "$game_dir" "$appdata" | grep -q '\.tmp$' && fail "a temporary file was left behind"
    keys Escape
    expect_exit_zero 60
    ;;
installer)
    # The installer as a player runs it, quietly: an older version first, then this one over
    # it. The installed game, started from its Start-menu entry, plays a hole and keeps its
    # progress in %APPDATA%\Greenhop\ though Wine lets it write in Program Files; F12 saves a
    # picture in the Pictures folder, F11 and Alt+Enter switch to the full screen and back. The
    # uninstaller the system lists takes the program and its entry away and leaves the progress.
    users=$(user_folder)
    appdata="$users/AppData/Roaming/Greenhop"
    installed="$WINEPREFIX/drive_c/Program Files/Greenhop"
    # Wine links the Pictures folder to the home folder: a folder of the prefix's own instead.
    rm -rf "$users/Pictures" "$appdata"
    mkdir -p "$users/Pictures"
    msi() { "$GREENHOP_WINE" msiexec "$@" >>"$work/msiexec.log" 2>&1 || fail "msiexec $*"; settle; }
    windows_path() { printf 'Z:%s' "${1//\//\\}"; }
    (cd "$GREENHOP_WINDOWS_PACKAGE" && "$GREENHOP_WIXL" -a x64 -D Version=1.5.0 \
        -D ProductCode="$(cat /proc/sys/kernel/random/uuid)" -o "$work/older.msi" greenhop.wxs) ||
        fail "building an older installer"
    msi /i "$(windows_path "$work/older.msi")" /qn
    [ -f "$installed/greenhopmob.exe" ] || fail "the older version did not install"
    # This version over it, and the same package once more: still one copy.
    msi /i "$(windows_path "$GREENHOP_WINDOWS_MSI")" /qn
    msi /i "$(windows_path "$GREENHOP_WINDOWS_MSI")" /qn
    # One entry in the list of programs, this version's, with its uninstaller.
    "$GREENHOP_WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s \
        2>/dev/null | tr -d '\r' >"$work/programs"
    [ "$(grep -c 'DisplayName.*REG_SZ *Greenhop$' "$work/programs")" = 1 ] ||
        fail "not one Greenhop in the list of programs"
    grep -q 'DisplayVersion.*1\.5\.0' "$work/programs" && fail "the older version stayed"
    uninstall=$(grep -o 'UninstallString.*MsiExec.exe /X{[0-9A-F-]*}' "$work/programs" |
        grep -o '{.*}')
    [ -n "$uninstall" ] || fail "no uninstaller registered"
    for file in greenhopmob.exe golf.bin music README.txt LICENSE.txt; do
        [ -f "$installed/$file" ] || fail "$file is not installed"
    done
    [ -e "$installed/launcher.exe" ] && fail "the handheld's launcher was installed"
    shortcut=$(find "$WINEPREFIX/drive_c" -name Greenhop.lnk | head -1)
    [ -n "$shortcut" ] || fail "no Start-menu entry"

    headless 'wait 3000\nshot title.png\nkey Return\nwait 6000\nshot aiming.png\n'
    start_x
    "$GREENHOP_WINE" start /unix "$shortcut" >"$work/game.log" 2>&1 || fail "the entry did not start"
    expect_picture title
    game_window
    # Links planted under the names of the next seconds are skipped, never followed.
    for second in 0 1 2 3 4; do
        ln -s "$work/planted-$second" \
            "$users/Pictures/greenhop-$(date -d "+$second seconds" +%Y%m%d-%H%M%S).png"
    done
    keys F12
    saved_picture() {
        picture=$(find "$users/Pictures" -name 'greenhop-*.png' -type f | head -1)
        [ -n "$picture" ]
    }
    within 30 saved_picture || fail "F12 saved no picture"
    case "$picture" in *-2.png) ;; *) fail "the picture did not skip the taken name: $picture" ;; esac
    ls "$work"/planted-* >/dev/null 2>&1 && fail "a planted link was followed"
    file "$picture" | grep -q 'PNG image data, 240 x 320' || fail "not the game view: $(file "$picture")"
    xdotool getwindowname "$window" | grep -q 'screenshot saved as C:.*Pictures.greenhop-' ||
        fail "the title does not say where the picture went"
    titled() { [ "$(xdotool getwindowname "$window")" = Greenhop ]; }
    within 60 titled || fail "the title did not come back"
    sized() { xdotool getwindowgeometry "$window" | grep -q "Geometry: $1\$"; }
    for key in F11 alt+Return; do
        keys "$key"
        within 30 sized 1280x1024 || fail "$key: no full screen"
        keys "$key"
        within 30 sized 480x640 || fail "$key: no window"
    done
    keys Return
    play_hole "$appdata/greenhop"
    [ "$(od -An -tu2 -N2 "$appdata/greenhop" | tr -d ' ')" = 1 ] || fail "hole 2 is not next"
    [ -e "$installed/greenhop" ] && fail "the installed copy wrote its progress beside itself"
    close_game
    settle
    cp "$appdata/greenhop" "$work/progress"

    msi /x"$uninstall" /qn
    [ -e "$installed" ] && fail "the program folder stayed: $(ls "$installed")"
    [ -e "$shortcut" ] && fail "the Start-menu entry stayed"
    "$GREENHOP_WINE" reg query 'HKLM\Software\Greenhop' >/dev/null 2>&1 && fail "the registry key stayed"
    cmp "$appdata/greenhop" "$work/progress" || fail "the progress did not stay"
    rm -rf "$appdata"
    ;;
start-problems)
    # A picture library that holds no pictures, and a program folder whose path is too long: each
    # is said in a box, and the game ends with status 1 once it is closed.
    start_x
    : >"$game_dir/golf.bin"
    long_folder="C:\\$(printf 'a-long-folder-name-%02d\\' $(seq 1 12))"
    long_dir="$WINEPREFIX/drive_c/$(printf 'a-long-folder-name-%02d/' $(seq 1 12))"
    mkdir -p "$long_dir"
    cp "$game_dir/greenhopmob.exe" "$long_dir/"
    : >"$work/game.log"
    for exe in "$game_exe" "${long_folder}greenhopmob.exe"; do
        "$GREENHOP_WINE" "$exe" >>"$work/game.log" 2>&1 &
        gamepid=$!
        within 120 find_window '^Greenhop cannot start$' || fail "no box for $exe"
        # Enter closes the box once it has the keyboard; until the game ends, it is pressed again.
        closed() {
            timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
            xdotool key Return
            within 5 game_ended
        }
        within 60 closed || fail "$exe did not end after Enter in its box"
        status=0
        wait "$gamepid" || status=$?
        gamepid=
        [ "$status" -eq 1 ] || fail "$exe ended with status $status, not 1"
    done
    grep -q 'damaged data file "golf.bin"' "$work/game.log" || fail "golf.bin not named"
    grep -q 'path is too long' "$work/game.log" || fail "the long folder not said"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
