// tempsurface.h -- the scratch surfaces that drawing routines make for themselves
#ifndef NOUGHTS_RENDER_TEMPSURFACE_H
#define NOUGHTS_RENDER_TEMPSURFACE_H

#include <SDL.h>

// A w by h software surface, 16 bits deep in the library's default layout,
// with no colour key.  When it cannot be made, prints "CreateRGBSurface
// failed: " with the library's error and then purpose, and ends the program
// with status 1.  The caller frees it.
SDL_Surface *tempsurface(int w, int h, const char *purpose);

#endif
