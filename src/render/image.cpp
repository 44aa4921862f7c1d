// image.cpp -- how artwork enters the program and reaches a surface
#include "render/render.h"

#include "skin/skin.h"

#include <cstdio>

SDL_Surface *screen;
long pixelsleft = skinpixels;

// Run-length encoding speeds up the keyed blits of an image drawn again and
// again.  But SDL 1.2 encodes the whole image anew each time it is blitted
// onto another surface than the last, which drawing a square does on every
// move: for an image larger than the screen that costs far more than it
// saves (a 4096x4096 background made each move take a second).
static Uint32 keyflags(const SDL_Surface *image)
{
    if (image->w > 320 || image->h > 240)
        return SDL_SRCCOLORKEY;
    return SDL_SRCCOLORKEY | SDL_RLEACCEL;
}

SDL_Surface *load_image(const char *file)
{
    printf("File to load:%s\n", file);
    std::string memory;
    SDL_Surface *loaded = decodeimage(file, pixelsleft, &memory);
    if (!memory.empty())
        printf("%s %s\n", file, memory.c_str());
    if (!loaded)
        return NULL;
    printf("loadedImage was not NULL\n");
    // Converting once here spares every later blit of the image a conversion.
    SDL_Surface *optimised = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!optimised)
        return NULL;
    pixelsleft -= long(optimised->w) * optimised->h;
    printf("Alpha Cols- R:%i, G:%i, B:%i\n", ared, agreen, ablue);
    Uint32 key = SDL_MapRGB(optimised->format, Uint8(ared), Uint8(agreen), Uint8(ablue));
    SDL_SetColorKey(optimised, keyflags(optimised), key);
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
