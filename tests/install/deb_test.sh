#!/usr/bin/env bash
# Packs the Debian package from a build as `cpack -G DEB` does and holds it to Debian's rules:
# lintian finds no error and no warning, and every informational tag it reports is one of those
# kept below, each with its reason. Then the package is unpacked, made read-only, and a hole is
# played from its program in usr/games by a user who cannot write there: the game finds its
# data in ../share/greenhop/ and keeps the progress in the user's XDG data folder.
#
#     deb_test.sh BUILD_DIR [CPACK]
set -u
build=$1
cpack=${2:-cpack}
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Informational tags the package keeps, whole lines as lintian prints them.
kept=(
    # The help screen's text: data the game reads from share/greenhop/ with its other files,
    # not documentation for /usr/share/doc.
    "I: greenhop: package-contains-documentation-outside-usr-share-doc [usr/share/greenhop/help.txt]"
)

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/pack" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/pack/greenhop_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package: $(cat "$work/cpack.log")"

status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>"$work/lintian.err" ||
    status=$?
cat "$work/lintian"
[ "$status" = 0 ] || fail "lintian (status $status): $(cat "$work/lintian.err")"
while IFS= read -r line; do
    known=0
    for tag in "${kept[@]}"; do [ "$line" = "$tag" ] && known=1; done
    [ "$known" = 1 ] || fail "lintian tag not explained in $0: $line"
done < <(grep -E '^[A-Z]: ' "$work/lintian")

# The layout Debian keeps games in.
dpkg-deb -c "$deb" | awk '{print $1, $6}' >"$work/contents"
grep -qx -- '-rwxr-xr-x ./usr/games/greenhopmob' "$work/contents" || fail "no program in /usr/games"
! grep -q '\./usr/bin/' "$work/contents" || fail "something in /usr/bin: $(grep usr/bin "$work/contents")"
for file in share/man/man6/greenhopmob.6.gz share/doc/greenhop/changelog.gz \
            share/doc/greenhop/copyright share/greenhop/golf.bin; do
    grep -q " \./usr/$file\$" "$work/contents" || fail "no /usr/$file"
done

# Played from the unpacked package by a user who cannot write it.
root=$work/root
home=$work/home
dpkg-deb -x "$deb" "$root" || fail "unpack"
chmod -R a-w "$root"
. "$(dirname "$0")/as_player.sh"
player_home "$home"
env -i PATH=/usr/bin:/bin HOME="$home" "${as_player[@]}" "$root/usr/games/greenhopmob" \
    --headless --autoplay --holes 1 >"$work/out" 2>"$work/err" || fail "headless run: $(cat "$work/err")"
grep -q '^hole 1 strokes' "$work/out" || fail "no hole played: $(cat "$work/out" "$work/err")"
record=$home/.local/share/greenhop/greenhop
[ "$(stat -c %s "$record" 2>/dev/null)" = 10 ] || fail "no progress in ~/.local/share/greenhop: $(cat "$work/err")"
echo "package test passed"
