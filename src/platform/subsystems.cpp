// subsystems.cpp -- which SDL subsystems the game starts, and whether it heeds the joystick
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

bool joystickoff = false;

bool joystickignored()
{
    const char *value = getenv("NOUGHTS_NO_JOYSTICK");
    return value && *value && strcmp(value, "0") != 0;
}

Uint32 sdlsubsystems()
{
    Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE;
    if (!joystickignored())
        flags |= SDL_INIT_JOYSTICK;
    return flags;
}
