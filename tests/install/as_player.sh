# Sourced by the installation tests: makes the player's home folder $1 and sets as_player to the
# command prefix that runs a program as a player who cannot write the installation (the
# superuser writes anywhere, so it plays as nobody instead).
player_home() {
    mkdir -p "$1"
    as_player=()
    if [ "$(id -u)" = 0 ]; then
        chown nobody "$1"
        as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
}
