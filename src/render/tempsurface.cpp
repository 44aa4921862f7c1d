// tempsurface.cpp -- scratch surfaces for the drawing routines
#include "render/tempsurface.h"

#include <cstdio>
#include <cstdlib>

SDL_Surface *tempsurface(int w, int h, const char *purpose)
{
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, 16, 0, 0, 0, 0);
    if (!s) {
        printf("CreateRGBSurface failed: %s%s", SDL_GetError(), purpose);
        exit(1);
    }
    return s;
}
