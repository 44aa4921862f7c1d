#!/bin/bash

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

source $controlfolder/control.txt
[ -f "${controlfolder}/mod_${CFW_NAME}.txt" ] && source "${controlfolder}/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR=/$directory/ports/noughts
cd $GAMEDIR

> "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

mkdir -p "$GAMEDIR/conf/noughts"
bind_directories "${XDG_CONFIG_HOME:-$HOME/.config}/noughts" "$GAMEDIR/conf/noughts"

export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}:$LD_LIBRARY_PATH"
# gptokeyb hands the game the pad as keys; sdl12-compat scales the 320x240 picture without smoothing
export NOUGHTS_NO_JOYSTICK=1 SDL12COMPAT_SCALE_METHOD=nearest

$GPTOKEYB "noughts.${DEVICE_ARCH}" -c "./noughts.gptk" &
pm_platform_helper "$GAMEDIR/noughts.${DEVICE_ARCH}"
./noughts.${DEVICE_ARCH}

pm_finish
