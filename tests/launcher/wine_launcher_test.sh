#!/bin/sh
# End-to-end runs of launcher.exe under Wine, headless, in one throwaway prefix. Each call runs one
# case; "setup" makes the prefix and must run first. A stand-in application manager records the
# arguments it is given; the failure message is checked through the launcher's message file and,
# once, as a real message box that a probe reads and dismisses on Wine's display-less driver.
#
# Environment: GREENHOP_WINE (the wine64 loader), GREENHOP_WINESERVER, GREENHOP_WINEPREFIX,
# GREENHOP_LAUNCHER_EXE, GREENHOP_FAKE_MANAGER_EXE, GREENHOP_MESSAGE_PROBE_EXE.
set -eu

case_name=$1

export WINEPREFIX="$GREENHOP_WINEPREFIX"
export WINELOADER="$GREENHOP_WINE"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY GREENHOP_FAKE_MANAGER_WAIT_FOR 2>/dev/null || true

drive_c="$WINEPREFIX/drive_c"
key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\CEAPPMGR.EXE'
manager_dir="$drive_c/Program Files/Fake Sync"
manager='C:\Program Files\Fake Sync\CEAPPMGR.EXE'
record="$manager_dir/arguments.txt"
message="$drive_c/launcher-message.txt"
export GREENHOP_LAUNCHER_MESSAGE_FILE='C:\launcher-message.txt'
failure_text='Can not find ActiveSync. Please reinstall ActiveSync and than run this installation again.'
work="$(dirname "$WINEPREFIX")/case-$case_name"

# The prefix is deleted and made afresh, so it must be the test's own folder.
case "$WINEPREFIX" in
*/wine/prefix) ;;
*)
    echo "refusing to use $WINEPREFIX as the test prefix" >&2
    exit 1
    ;;
esac

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

wine_run() { "$GREENHOP_WINE" "$@"; }

# Waits until every process of the prefix and the server itself have ended: a loaded machine may
# take long, but not for ever.
settle() { timeout 120 "$GREENHOP_WINESERVER" -w || fail "Wine's programs did not end"; }

# The registry value and, optionally, its kind (REG_SZ unless given).
set_manager() {
    wine_run reg add "$key" /ve /t "${2:-REG_SZ}" /d "$1" /f >/dev/null 2>&1 || fail "reg add $1"
    settle
}

remove_manager() {
    wine_run reg delete "$key" /f >/dev/null 2>&1 || true
    settle
    if wine_run reg query "$key" /ve >/dev/null 2>&1; then fail "registry entry still present"; fi
    settle
}

# Copies the launcher under test to a folder below C:\ given by its name.
place_launcher() {
    mkdir -p "$drive_c/$1"
    cp "$GREENHOP_LAUNCHER_EXE" "$drive_c/$1/launcher.exe"
}

# Runs the launcher at a Windows path with the given arguments; it must end with status 0.
run_launcher() {
    rm -f "$record" "$manager_dir/command-line.txt" "$message"
    status=0
    wine_run "$@" || status=$?
    [ "$status" -eq 0 ] || fail "launcher ended with status $status"
}

# The stand-in manager's record must hold exactly these lines (the count, then each argument).
expect_arguments() {
    settle
    [ -f "$record" ] || fail "the application manager was not started"
    mkdir -p "$work"
    printf '%s\n' "$@" >"$work/expected"
    if ! diff -u "$work/expected" "$record" >&2; then
        echo "command line: $(cat "$manager_dir/command-line.txt")" >&2
        fail "unexpected arguments"
    fi
}

expect_no_manager_run() {
    settle
    [ ! -f "$record" ] || fail "the application manager was started: $(cat "$record")"
}

expect_no_message() {
    [ ! -f "$message" ] || fail "a message was shown: $(cat "$message")"
}

# Nothing that an earlier case left running (one that failed or was stopped) lives on into this one.
if [ "$case_name" != setup ]; then
    "$GREENHOP_WINESERVER" -k 2>/dev/null || true
    settle
fi
rm -rf "$work"

case "$case_name" in
setup)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" "$work"
    if ! wine_run wineboot -i >"$work/wineboot.log" 2>&1; then
        cat "$work/wineboot.log" >&2
        fail "wineboot -i"
    fi
    settle
    # Wine's display-less driver: windows exist and can be found, but nothing needs an X server.
    wine_run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
        fail "choosing the display-less driver"
    settle
    mkdir -p "$manager_dir"
    cp "$GREENHOP_FAKE_MANAGER_EXE" "$manager_dir/CEAPPMGR.EXE"
    ;;
install)
    set_manager "$manager"
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    expect_arguments 2 "$manager" 'C:\Greenhop\setup.ini'
    expect_no_message
    ;;
install-lowercase)
    set_manager "$manager"
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /install
    expect_arguments 1 "$manager"
    expect_no_message
    ;;
install-with-more)
    set_manager "$manager"
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install x
    expect_arguments 1 "$manager"
    expect_no_message
    ;;
no-command-line)
    set_manager "$manager"
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe'
    expect_arguments 1 "$manager"
    expect_no_message
    ;;
folder-with-spaces)
    set_manager "$manager"
    place_launcher 'Greenhop Setup Files'
    run_launcher 'C:\Greenhop Setup Files\launcher.exe' /Install
    expect_arguments 2 "$manager" 'C:\Greenhop Setup Files\setup.ini'
    expect_no_message
    ;;
quoted-registry-value)
    # Installers often store the path in quotes; the manager still gets exactly its own path.
    set_manager "\"$manager\""
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    expect_arguments 2 "$manager" 'C:\Greenhop\setup.ini'
    expect_no_message
    ;;
expandable-registry-value)
    set_manager '%SystemDrive%\Program Files\Fake Sync\CEAPPMGR.EXE' REG_EXPAND_SZ
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    expect_arguments 2 "$manager" 'C:\Greenhop\setup.ini'
    expect_no_message
    ;;
manager-missing)
    set_manager 'C:\Program Files\Fake Sync\MISSING.EXE'
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    expect_no_manager_run
    expect_no_message
    ;;
no-registry-entry)
    remove_manager
    place_launcher 'Greenhop'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    expect_no_manager_run
    [ -f "$message" ] || fail "no message was shown"
    mkdir -p "$work"
    printf '%s\n' 'Installation' "$failure_text" 16 >"$work/expected"
    diff -u "$work/expected" "$message" >&2 || fail "unexpected message"
    ;;
message-box)
    # The real message box: the probe reads it and presses OK, after which the launcher ends.
    remove_manager
    place_launcher 'Greenhop'
    rm -f "$record" "$message"
    mkdir -p "$work"
    env -u GREENHOP_LAUNCHER_MESSAGE_FILE "$GREENHOP_WINE" 'C:\Greenhop\launcher.exe' /Install &
    launcher_pid=$!
    if ! "$GREENHOP_WINE" "$GREENHOP_MESSAGE_PROBE_EXE" 60000 >"$work/shown"; then
        kill "$launcher_pid" 2>/dev/null || true
        "$GREENHOP_WINESERVER" -k || true
        fail "no message box appeared"
    fi
    waited=0
    while kill -0 "$launcher_pid" 2>/dev/null; do
        if [ "$waited" -ge 60 ]; then
            kill "$launcher_pid" 2>/dev/null || true
            "$GREENHOP_WINESERVER" -k || true
            fail "the launcher did not end after OK"
        fi
        sleep 1
        waited=$((waited + 1))
    done
    status=0
    wait "$launcher_pid" || status=$?
    [ "$status" -eq 0 ] || fail "launcher ended with status $status"
    expect_no_manager_run
    printf '%s\n' 'Installation' "$failure_text" 'icon: yes' 'buttons: OK' >"$work/expected"
    tr -d '\r' <"$work/shown" | diff -u "$work/expected" - >&2 || fail "unexpected message box"
    ;;
does-not-wait)
    set_manager "$manager"
    place_launcher 'Greenhop'
    # The manager waits for a file that is made only once the launcher has ended: a launcher that
    # waited for it would end only when the manager gives up, after its record is written.
    gate="$drive_c/manager-may-go"
    rm -f "$gate"
    export GREENHOP_FAKE_MANAGER_WAIT_FOR='C:\manager-may-go'
    run_launcher 'C:\Greenhop\launcher.exe' /Install
    [ ! -f "$record" ] || fail "the launcher waited for the application manager"
    : >"$gate"
    expect_arguments 2 "$manager" 'C:\Greenhop\setup.ini'
    rm -f "$gate"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
