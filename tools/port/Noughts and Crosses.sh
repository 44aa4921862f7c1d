#!/bin/bash
# Starts Noughts and Crosses on a handheld with a port collection
# (PortMaster): the collection's control.txt describes the device and its key
# mapper, the mapper turns the pad into the keys the game knows, and the game
# for this processor runs from its own folder with its own libraries.
#
# Two settings exist for testing on another machine, and are unset on a
# device:
#   NOUGHTS_CONTROL_DIR  the folder holding control.txt, instead of the search
#   NOUGHTS_LAUNCHER     a command put before the game, e.g. an emulator:
#                        "qemu-aarch64-static -L /path/to/sysroot"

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
    echo "Noughts and Crosses: no control.txt in $controlfolder; install PortMaster first" >&2
    exit 1
fi
# shellcheck disable=SC1091
source "$controlfolder/control.txt"
# shellcheck disable=SC1090
[ -n "${CFW_NAME:-}" ] && [ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
type get_controls >/dev/null 2>&1 && get_controls

GAMEDIR="$(cd "$(dirname "$0")" && pwd)/noughts"
cd "$GAMEDIR" || exit 1
exec >"$GAMEDIR/log.txt" 2>&1

case "$(uname -m)" in
    aarch64 | arm64) arch=aarch64 ;;
    armv7* | armv8l | armhf) arch=armhf ;;
    *)
        echo "Noughts and Crosses has no build for this processor: $(uname -m)"
        exit 1
        ;;
esac

export LD_LIBRARY_PATH="$GAMEDIR/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
[ -n "${sdl_controllerconfig:-}" ] && export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
# The mapper hands the pad to the game as keys; the pad's own joystick,
# numbered as this device numbers it, must not act as well.
export NOUGHTS_NO_JOYSTICK=1

mapper=
if [ -n "${GPTOKEYB:-}" ]; then
    # GPTOKEYB may carry a sudo before the mapper, so it is split on purpose.
    # shellcheck disable=SC2086
    $GPTOKEYB "noughts.$arch" -c "./noughts.gptk" &
    mapper=$!
fi
type pm_platform_helper >/dev/null 2>&1 && pm_platform_helper "$GAMEDIR/noughts.$arch"

# shellcheck disable=SC2086
${NOUGHTS_LAUNCHER:-} "./noughts.$arch"
status=$?
echo "Noughts and Crosses ended with status $status"

[ -n "$mapper" ] && kill "$mapper" 2>/dev/null
type pm_finish >/dev/null 2>&1 && pm_finish
exit $status
