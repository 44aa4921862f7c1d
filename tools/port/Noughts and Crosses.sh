#!/bin/bash
# Starts Noughts and Crosses on a handheld with the PortMaster port
# collection: the collection's control.txt describes the device and its key
# mapper (gptokeyb), the mapper turns the pad into the keys the game knows,
# and the game for this processor runs from its own folder with its own
# libraries.  Everything printed, the game's output included, goes to
# noughts/log.txt and to the screen.
#
# The port's folder is "/$directory/ports/noughts" ($directory comes from
# control.txt), so the script may live elsewhere (muOS keeps the scripts in
# ROMS/Ports); where that folder is missing, the noughts folder beside the
# script is used instead.  The game keeps its settings (the chosen skin) in
# noughts/conf, its XDG_CONFIG_HOME.
#
# Two settings exist for testing on another machine, and are unset on a
# device:
#   NOUGHTS_CONTROL_DIR  the folder holding control.txt, instead of the search
#   NOUGHTS_LAUNCHER     a command put before the game, e.g. an emulator:
#                        "qemu-aarch64-static -L /path/to/sysroot"

# Taken before control.txt can change folder, for a script started by a
# relative path.
scriptdir=$(cd "$(dirname "$0")" && pwd)

noughts_say() {
    echo "Noughts and Crosses: $*"
}

# noughts_mapperprogram COMMAND...: the program in a mapper command, past any sudo,
# env, their options and settings.
noughts_mapperprogram() {
    local word
    for word in "$@"; do
        case $word in
            sudo | env | -* | *=*) continue ;;
        esac
        echo "$word"
        return 0
    done
    return 1
}

# noughts_alive PID: whether PID runs, and is not a zombie waiting to be reaped.
noughts_alive() {
    local state
    [ -r "/proc/$1/stat" ] || return 1
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}

# noughts_family PID: PID and every process under it (a sudo's mapper, say), read
# from /proc in one pass.
noughts_family() {
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${line##*) }"
        echo "${line%% *} ${fields[1]}"
    done | awk -v root="$1" '
        { parent[$1] = $2 }
        END {
            print root; seen[root] = 1
            for (grown = 1; grown;) {
                grown = 0
                for (pid in parent)
                    if (!(pid in seen) && (parent[pid] in seen)) { seen[pid] = 1; print pid; grown = 1 }
            }
        }'
}

noughts_mapper=
noughts_mapperpids=
# noughts_stopmapper: ends the mapper and what it started, by force if it will not
# go: a mapper left running would keep turning the pad into keys.
noughts_stopmapper() {
    local pid i
    [ -n "$noughts_mapper" ] || return 0
    noughts_mapperpids="$noughts_mapperpids $(noughts_family "$noughts_mapper")"
    for pid in $noughts_mapperpids; do
        kill -TERM "$pid" 2>/dev/null || $ESUDO kill -TERM "$pid" 2>/dev/null
    done
    for ((i = 0; i < 20; i++)); do
        for pid in $noughts_mapperpids; do
            noughts_alive "$pid" && break
            pid=
        done
        [ -z "$pid" ] && break
        sleep 0.1
    done
    for pid in $noughts_mapperpids; do
        if noughts_alive "$pid"; then
            noughts_say "the key mapper ($pid) ignored SIGTERM; killing it"
            kill -KILL "$pid" 2>/dev/null || $ESUDO kill -KILL "$pid" 2>/dev/null
        fi
    done
    wait "$noughts_mapper" 2>/dev/null
    noughts_mapper=
}
# noughts_finish STATUS: ends the mapper, lets the collection tidy up and waits for
# the log to be written out.
noughts_finish() {
    noughts_stopmapper
    type pm_finish >/dev/null 2>&1 && pm_finish
    exec >/dev/null 2>&1
    [ -n "${noughts_logger:-}" ] && wait "$noughts_logger" 2>/dev/null
    exit "$1"
}

trap 'noughts_stopmapper' EXIT
# Messages from before the log exists wait here, and open the log.
noughts_early=()

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
if [ -n "${NOUGHTS_CONTROL_DIR:-}" ]; then
    controlfolder=$NOUGHTS_CONTROL_DIR
elif [ -d "/opt/system/Tools/PortMaster/" ]; then
    controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
    controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
    controlfolder="$XDG_DATA_HOME/PortMaster"
else
    controlfolder="/roms/ports/PortMaster"
fi

if [ ! -f "$controlfolder/control.txt" ]; then
    noughts_say "no control.txt in $controlfolder; install PortMaster first" >&2
    exit 1
fi
# shellcheck disable=SC1091
source "$controlfolder/control.txt"
status=$?
[ "$status" -ne 0 ] && noughts_early+=("$controlfolder/control.txt failed with status $status; going on with what it set")
# shellcheck disable=SC1090
[ -f "${controlfolder}/mod_${CFW_NAME}.txt" ] && source "${controlfolder}/mod_${CFW_NAME}.txt"
if type get_controls >/dev/null 2>&1; then
    get_controls
else
    noughts_early+=("control.txt defines no get_controls; the pad keeps SDL's own mapping")
fi

GAMEDIR="/$directory/ports/noughts"
if [ -z "${directory:-}" ] || [ ! -d "$GAMEDIR" ]; then
    noughts_early+=("no port folder at '$GAMEDIR' (directory='${directory:-}'); using $scriptdir/noughts")
    GAMEDIR="$scriptdir/noughts"
fi
if ! cd "$GAMEDIR"; then
    noughts_say "the port's folder $GAMEDIR is missing; copy the whole of the port, noughts/ with the script" >&2
    type pm_message >/dev/null 2>&1 && pm_message "Noughts and Crosses: $GAMEDIR is missing"
    exit 1
fi

# shellcheck disable=SC2188  # the collection's own way to empty the log
> "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1
noughts_logger=$!
for line in "${noughts_early[@]}"; do
    noughts_say "$line"
done

arch=${DEVICE_ARCH:-}
if [ -z "$arch" ]; then
    case "$(uname -m)" in
        aarch64 | arm64) arch=aarch64 ;;
        armv7* | armv8l | armhf) arch=armhf ;;
        *) arch=$(uname -m) ;;
    esac
    noughts_say "control.txt sets no DEVICE_ARCH; uname -m says $(uname -m), so $arch"
fi
if [ ! -f "$GAMEDIR/noughts.$arch" ]; then
    noughts_say "no build for this processor: $arch"
    noughts_finish 1
fi
[ -x "$GAMEDIR/noughts.$arch" ] || $ESUDO chmod +x "$GAMEDIR/noughts.$arch"

if ! mkdir -p "$GAMEDIR/conf"; then
    noughts_say "cannot make $GAMEDIR/conf; the chosen skin will not be kept"
fi
export XDG_CONFIG_HOME="$GAMEDIR/conf"
export LD_LIBRARY_PATH="$GAMEDIR/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
[ -n "${sdl_controllerconfig:-}" ] && export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
# sdl12-compat smooths the 320x240 picture by default, which blurs the text.
export SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}

# The mapper hands the pad to the game as keys; while it runs, the pad's own
# joystick must not act as well.  Without a running mapper the game reads
# the pad itself.
unset NOUGHTS_NO_JOYSTICK
# shellcheck disable=SC2086  # GPTOKEYB carries sudo and options: split on purpose
if [ -z "${GPTOKEYB:-}" ]; then
    noughts_say "control.txt sets no GPTOKEYB; no key mapper, the game reads the pad itself"
elif ! program=$(noughts_mapperprogram $GPTOKEYB) || ! command -v "$program" >/dev/null 2>&1; then
    noughts_say "the key mapper '${program:-$GPTOKEYB}' is missing; the game reads the pad itself"
else
    $GPTOKEYB "noughts.$arch" -c "./noughts.gptk" &
    noughts_mapper=$!
    sleep 1
    if noughts_alive "$noughts_mapper"; then
        noughts_mapperpids=$(noughts_family "$noughts_mapper")
        export NOUGHTS_NO_JOYSTICK=1
    else
        wait "$noughts_mapper"
        noughts_say "the key mapper $program ended at once (status $?); the game reads the pad itself"
        noughts_mapper=
    fi
fi
type pm_platform_helper >/dev/null 2>&1 && pm_platform_helper "$GAMEDIR/noughts.$arch"

# shellcheck disable=SC2086  # the launcher is a command with its arguments
${NOUGHTS_LAUNCHER:-} "./noughts.$arch"
status=$?
noughts_stopmapper
noughts_say "ended with status $status"
noughts_finish "$status"
