// image.cpp -- how artwork enters the program and reaches a surface
#include "render/render.h"

#include "skin/skin.h"

#include <cstdio>

SDL_Surface *screen;

SDL_Surface *load_image(const char *file)
{
    printf("File to load:%s\n", file);
    SDL_Surface *loaded = decodeimage(file);
    if (!loaded)
        return NULL;
    printf("loadedImage was not NULL\n");
    // Converting once here spares every later blit of the image a conversion.
    SDL_Surface *optimised = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!optimised)
        return NULL;
    printf("Alpha Cols- R:%i, G:%i, B:%i\n", ared, agreen, ablue);
    Uint32 key = SDL_MapRGB(optimised->format, Uint8(ared), Uint8(agreen), Uint8(ablue));
    SDL_SetColorKey(optimised, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    return optimised;
}

void apply_surface(int x, int y, SDL_Surface *source, SDL_Surface *destination, SDL_Rect *clip)
{
    if (!source || !destination)
        return;
    SDL_Rect offset;
    offset.x = Sint16(x);
    offset.y = Sint16(y);
    offset.w = 0;
    offset.h = 0;
    SDL_BlitSurface(source, clip, destination, &offset);
}
