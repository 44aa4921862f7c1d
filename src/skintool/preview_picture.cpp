// preview_picture.cpp -- screen pixels to 24 bits, and PNG files through libpng
#include "skintool/preview_picture.h"

#include <png.h>

#include <cstring>

Picture screenpicture(SDL_Surface *screen)
{
    // The window of a 24-bit X display holds 32-bit pixels in this layout;
    // letting the library blit onto the same layout repeats its conversion
    // bit for bit.
    SDL_Surface *window = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32,
                                               0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    Picture picture;
    if (!window)
        return picture;
    SDL_BlitSurface(screen, nullptr, window, nullptr);
    picture.w = window->w;
    picture.h = window->h;
    picture.rgb.resize(size_t(picture.w) * picture.h * 3);
    SDL_LockSurface(window);
    for (int y = 0; y < window->h; y++) {
        const Uint32 *row = (const Uint32 *)((const Uint8 *)window->pixels + y * window->pitch);
        for (int x = 0; x < window->w; x++) {
            unsigned char *p = picture.at(x, y);
            p[0] = Uint8(row[x] >> 16);
            p[1] = Uint8(row[x] >> 8);
            p[2] = Uint8(row[x]);
        }
    }
    SDL_UnlockSurface(window);
    SDL_FreeSurface(window);
    return picture;
}

bool encodepng(const Picture &picture, std::vector<unsigned char> &bytes, std::string &why)
{
    if (picture.rgb.empty()) {
        why = "nothing to write";
        return false;
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.w);
    image.height = png_uint_32(picture.h);
    image.format = PNG_FORMAT_RGB;
    // Once to learn the size, once to write.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) {
        bytes.resize(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr)) {
            bytes.resize(size);
            return true;
        }
    }
    why = image.message;
    png_image_free(&image);
    return false;
}
