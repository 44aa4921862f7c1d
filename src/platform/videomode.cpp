// videomode.cpp -- the video mode's flags for the runtime the game finds
#include "platform/platform.h"

#include <strings.h>

Uint32 videoflags()
{
    char name[32];
    if (!SDL_VideoDriverName(name, sizeof name))
        return 0;
    // KMS/DRM has no windows: a 320x240 "window" there is a plane the
    // display must scale, which many display engines cannot do, and SDL2
    // 2.0.14 then shows nothing at all.  Fullscreen makes sdl12-compat scale
    // the picture itself onto a plane of the screen's own size.
    if (strncasecmp(name, "kmsdrm", 6) == 0)
        return SDL_FULLSCREEN;
    return 0;
}
