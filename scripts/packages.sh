# Installs the Debian packages named in "$@" that are not installed yet (apt-get update once first).
install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# What the game and its data tools need to build and run.
GAME_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libjpeg62-turbo-dev
               libfreetype-dev fonts-dejavu-core libcairo2-dev)
# The browser build (scripts/web): Debian's emscripten.
WEB_PACKAGES=(emscripten)
# What the tests need on top: GoogleTest, Google Benchmark, an X server for the window test, the
# Windows cross compiler and Wine for the launcher and the Windows game (unzip for its zip, wixl
# for its installer), clang's sanitizer runtimes for the fuzzers.
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool xauth libx11-dev
               g++-mingw-w64-x86-64 wine64 wixl clang libclang-rt-14-dev unzip
               "${WEB_PACKAGES[@]}" chromium python3-websocket)
# The desktop installation's checks: the window's icon and title (x11-utils), the desktop file,
# the metainfo, the icons' sizes, the man page and the Debian package (lintian).
TEST_PACKAGES+=(x11-utils desktop-file-utils appstream file groff-base lintian)
# The format check.
TEST_PACKAGES+=(clang-format git)
