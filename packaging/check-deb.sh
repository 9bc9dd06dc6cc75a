#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 system made with debootstrap and plays a
# hole there as an ordinary user; with DISPLAY set, also opens the window on that display for a
# few seconds. Needs root, debootstrap and the network (debootstrap's default mirror).
#
#     sudo bash packaging/check-deb.sh build-test/greenhop_1.06_amd64.deb [ROOT_DIR]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d)}
[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/greenhop.deb"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null; umount "$root/tmp/.X11-unix" 2>/dev/null || true' EXIT
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/greenhop.deb
chroot "$root" id player >/dev/null 2>&1 || chroot "$root" useradd -m player
# As the player logs in: the program is in /usr/games, on a login's PATH.
chroot "$root" su - player -c 'test "$(command -v greenhopmob)" = /usr/games/greenhopmob &&
    greenhopmob --version && greenhopmob --headless --autoplay --holes 1 &&
    test "$(stat -c %s ~/.local/share/greenhop/greenhop)" = 10'
if [ -n "${DISPLAY:-}" ] && [ -d /tmp/.X11-unix ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    status=0
    chroot "$root" su - player -c "DISPLAY=$DISPLAY SDL_AUDIODRIVER=dummy timeout 5 greenhopmob" || status=$?
    [ "$status" = 124 ] || { echo "the window did not stay open (status $status)"; exit 1; }
fi
echo "the package installs and plays on Debian 12"
