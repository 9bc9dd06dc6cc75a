#!/usr/bin/env bash
# Installs the build into a fresh prefix, makes the prefix read-only and plays a hole headless
# from there as a user who cannot write it: the progress must land in the user's XDG data
# folder and nothing in the prefix. The installed desktop file and metainfo pass their
# validators, the man page formats without warnings, and every icon size is in the theme.
set -u
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
share=$prefix/share
# Under a prefix other than /usr the program goes to bin/, on the user's PATH.
[ -x "$prefix/bin/greenhopmob" ] && [ ! -e "$prefix/games" ] || fail "the program is not in bin/"
app=org.greenhop.Greenhop

# What the desktop sees.
desktop-file-validate "$share/applications/$app.desktop" || fail "desktop file"
appstreamcli validate --no-net --explain "$share/metainfo/$app.metainfo.xml" >"$work/as.log" ||
    fail "metainfo: $(cat "$work/as.log")"
grep -qx 'StartupWMClass=GREENHOPMOB' "$share/applications/$app.desktop" || fail "window class"
grep -qx 'Exec=greenhopmob' "$share/applications/$app.desktop" || fail "Exec line"
for size in 16 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/greenhopmob.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$icon")"
done
warnings=$(zcat "$share/man/man6/greenhopmob.6.gz" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"
zgrep -q '^\.SH ENVIRONMENT' "$share/man/man6/greenhopmob.6.gz" || fail "man page sections"
grep -q 'MIT License' "$share/doc/greenhop/copyright" || fail "licence"
grep -q 'DejaVu' "$share/doc/greenhop/copyright" || fail "font licence"

# A player who cannot write the installation, with a home of their own.
home=$work/home
chmod -R a-w "$prefix"
. "$(dirname "$0")/as_player.sh"
player_home "$home"
touch "$work/before"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    "${as_player[@]}" "$prefix/bin/greenhopmob" --headless --autoplay --holes 1 \
    >"$work/out" 2>"$work/err" || fail "headless run: $(cat "$work/err")"
grep -q '^hole 1 strokes' "$work/out" || fail "no hole played: $(cat "$work/out" "$work/err")"
record=$home/data/greenhop/greenhop
[ -f "$record" ] || fail "no progress in the XDG data folder: $(cat "$work/err")"
[ "$(stat -c %s "$record")" = 10 ] || fail "progress file size"
# The next hole to play is hole 2 (index 1).
[ "$(od -An -tu2 -N2 "$record" | tr -d ' ')" = 1 ] || fail "hole index $(od -An -tu2 -N2 "$record")"
[ -z "$(find "$prefix" -newer "$work/before")" ] || fail "written in the prefix: $(find "$prefix" -newer "$work/before")"
! grep -q "^greenhopmob:" "$work/err" || fail "complained: $(cat "$work/err")"

# Without XDG_DATA_HOME the progress goes to ~/.local/share/greenhop/.
env -i PATH=/usr/bin:/bin HOME="$home" "${as_player[@]}" "$prefix/bin/greenhopmob" \
    --headless --autoplay --holes 1 >"$work/out" 2>"$work/err" || fail "second run"
[ -f "$home/.local/share/greenhop/greenhop" ] || fail "no progress in ~/.local/share/greenhop"

# An installed copy in a prefix its player may write (cmake --install --prefix ~/.local, or root
# in /usr/local) still keeps the progress in the data folder, not in its bin folder on the PATH.
chmod -R u+w "$prefix"
rm -rf "$home/data"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" "$prefix/bin/greenhopmob" \
    --headless --autoplay --holes 1 >"$work/out" 2>"$work/err" || fail "writable prefix run"
[ -f "$home/data/greenhop/greenhop" ] || fail "writable prefix: no progress in the data folder"
[ "$(ls "$prefix/bin")" = greenhopmob ] || fail "written beside the installed program: $(ls "$prefix/bin")"
echo "install test passed"
