// preview_picture.h -- the screen as the game's window shows it, written as PNG
#ifndef NOUGHTS_SKINTOOL_PREVIEW_PICTURE_H
#define NOUGHTS_SKINTOOL_PREVIEW_PICTURE_H

#include <SDL.h>

#include <string>
#include <vector>

// A 24-bit picture: three bytes (red, green, blue) a pixel, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    unsigned char *at(int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; }
    const unsigned char *at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// The 16-bit screen in 24 bits, converted by the SDL library in use just as
// it converts the screen for a 24-bit X window: classic SDL 1.2 leaves the
// low bits of each component zero (white shows as F8FCF8), sdl12-compat
// scales them up.
Picture screenpicture(SDL_Surface *screen);

// The picture as the bytes of an 8-bit RGB PNG file; false, with why, on
// failure.  Made in memory, so that writing the file is the caller's, with
// the system's own reason when it fails.
bool encodepng(const Picture &picture, std::vector<unsigned char> &bytes, std::string &why);

#endif
