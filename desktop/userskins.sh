# --- skins of the user's own ---------------------------------------------
# The game reads skins/ and quib.ttf from its working directory.  Beside the
# shipped skins a user keeps skins in $XDG_DATA_HOME/noughts/skins (else
# ~/.local/share/noughts/skins), so the game runs in a folder of the user's,
# $XDG_CACHE_HOME/noughts/run (else ~/.cache/noughts/run), made again at
# every start from links: quib.ttf, fonts/ and one skins/NAME per skin,
# a user's skin over a shipped one of the same name.  With no HOME, or when
# that folder cannot be made, the game runs in the data folder as before.

# xdgdir VAR FALLBACK: the XDG folder VAR names when it is absolute, else
# $HOME/FALLBACK; nothing without HOME.
xdgdir() {
    local value=${!1:-}
    case $value in
        /*) echo "$value" ;;
        *) [ -z "${HOME:-}" ] || echo "$HOME/$2" ;;
    esac
}

# userview DATA RUN: lays out RUN as the game's working directory.
userview() {
    local data=$1 run=$2 user skin
    user=$(xdgdir XDG_DATA_HOME .local/share)
    user=${user:+$user/noughts/skins}
    mkdir -p "$run" && chmod 0700 "$run" || return 1
    # Only links live here: removing them never touches a skin.
    rm -rf "$run/skins" && mkdir "$run/skins" || return 1
    ln -sfn "$data/quib.ttf" "$run/quib.ttf" || return 1
    if [ -d "$data/fonts" ]; then
        ln -sfn "$data/fonts" "$run/fonts" || return 1
    fi
    for skin in "$data"/skins/*/ ${user:+"$user"/*/}; do
        [ -d "$skin" ] || continue
        skin=${skin%/}
        ln -sfn "$skin" "$run/skins/${skin##*/}" || return 1
    done
}

cache=$(xdgdir XDG_CACHE_HOME .cache)
if [ -n "$cache" ]; then
    if why=$(userview "$data" "$cache/noughts/run" 2>&1); then
        workdir=$cache/noughts/run
    else
        echo "noughts: cannot lay out $cache/noughts/run (${why%%$'\n'*}); only the shipped skins are found" >&2
    fi
fi
