// preview_sheet.cpp -- the contact sheet: every screen of a preview in a
// grid, each named under it
#include "skintool/preview_sheet.h"

#include "skin/skin.h"
#include "skintool/skinplace.h"

#include <SDL_ttf.h>

const char sheetname[] = "all-screens";
const int sheetcolumns = 4;
const int sheetmargin = 8;
const int sheetcaption = 20;

namespace {

const unsigned char ground[3] = {32, 32, 32};
const unsigned char ink[3] = {240, 240, 240};
const int captionpoints = 12;

void copyinto(Picture &sheet, const Picture &picture, int left, int top)
{
    for (int y = 0; y < picture.h && top + y < sheet.h; y++)
        for (int x = 0; x < picture.w && left + x < sheet.w; x++) {
            const unsigned char *from = picture.at(x, y);
            unsigned char *to = sheet.at(left + x, top + y);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
}

// The text in one colour, one bit a pixel as the game draws its figures,
// centred in the strip of width w at (left, top), cut to it.
void caption(Picture &sheet, TTF_Font *face, const std::string &text, int left, int top, int w)
{
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *words = face ? TTF_RenderText_Solid(face, text.c_str(), white) : nullptr;
    if (!words)
        return;
    int x0 = words->w < w ? left + (w - words->w) / 2 : left;
    int y0 = top + (sheetcaption - words->h) / 2;
    SDL_LockSurface(words);
    // A solid rendering is eight bits a pixel: 0 the ground, others ink.
    for (int y = 0; y < words->h; y++) {
        const Uint8 *row = (const Uint8 *)words->pixels + y * words->pitch;
        for (int x = 0; x < words->w && x0 + x < left + w; x++) {
            if (row[x] == 0 || y0 + y < top || y0 + y >= top + sheetcaption)
                continue;
            unsigned char *to = sheet.at(x0 + x, y0 + y);
            to[0] = ink[0];
            to[1] = ink[1];
            to[2] = ink[2];
        }
    }
    SDL_UnlockSurface(words);
    SDL_FreeSurface(words);
}

}  // namespace

Picture contactsheet(const std::vector<std::pair<std::string, Picture>> &screens, const std::string &skinfont)
{
    const int cellw = 320, cellh = 240;
    int rows = (int(screens.size()) + sheetcolumns - 1) / sheetcolumns;
    Picture sheet;
    sheet.w = sheetmargin + sheetcolumns * (cellw + sheetmargin);
    sheet.h = sheetmargin + rows * (cellh + sheetcaption + sheetmargin);
    sheet.rgb.resize(size_t(sheet.w) * sheet.h * 3);
    for (size_t i = 0; i < sheet.rgb.size(); i++)
        sheet.rgb[i] = ground[i % 3];
    // The names in the font the game keeps for the last resort, the same
    // for every skin; a game without one has the skin's own, at the size
    // of the names.
    std::string lastresort = lastresortfont();
    TTF_Font *face = lastresort.empty() ? nullptr : TTF_OpenFont(lastresort.c_str(), captionpoints);
    if (!face && !skinfont.empty())
        face = TTF_OpenFont(skinfont.c_str(), captionpoints);
    for (size_t i = 0; i < screens.size(); i++) {
        int left = sheetmargin + int(i % sheetcolumns) * (cellw + sheetmargin);
        int top = sheetmargin + int(i / sheetcolumns) * (cellh + sheetcaption + sheetmargin);
        copyinto(sheet, screens[i].second, left, top);
        caption(sheet, face ? face : font, screens[i].first + ".png", left, top + cellh, cellw);
    }
    if (face)
        TTF_CloseFont(face);
    return sheet;
}
