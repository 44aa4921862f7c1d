// preview_boxes.cpp -- the skin's rectangles outlined over its opening screen
#include "skintool/preview_boxes.h"

#include "render/render.h"
#include "skin/skin.h"

#include <cstring>
#include <string>

namespace {

const int SCALE = 2;

struct Colour {
    unsigned char r, g, b;
};

const Colour SQUARE = {255, 215, 0};
const Colour SLOT = {0, 255, 64};
const Colour BLOCK = {0, 224, 255};
const Colour POSITION = {255, 64, 255};
const Colour INK = {255, 255, 255};
const Colour PAPER = {0, 0, 0};

// Three by five pixel glyphs, one row of three bits per entry, top row first.
struct Glyph {
    char c;
    unsigned char rows[5];
};

const Glyph glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'g', {3, 5, 3, 1, 6}}, {'h', {4, 4, 7, 5, 5}},
    {'i', {2, 0, 2, 2, 2}}, {'j', {1, 0, 1, 5, 2}}, {'k', {4, 5, 6, 5, 5}}, {'l', {6, 2, 2, 2, 3}},
    {'o', {0, 7, 5, 5, 7}}, {'u', {0, 5, 5, 5, 7}},
};

const unsigned char *glyph(char c)
{
    for (const Glyph &g : glyphs)
        if (g.c == c)
            return g.rows;
    return nullptr;
}

void plot(Picture &p, int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= p.w || y >= p.h)
        return;
    unsigned char *px = p.at(x, y);
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
}

void fill(Picture &p, int x, int y, int w, int h, Colour c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            plot(p, i, j, c);
}

// An outline one pixel inside the rectangle's edge, in picture pixels.
void outline(Picture &p, int x, int y, int w, int h, Colour c)
{
    if (w <= 0 || h <= 0)
        return;
    fill(p, x, y, w, 1, c);
    fill(p, x, y + h - 1, w, 1, c);
    fill(p, x, y, 1, h, c);
    fill(p, x + w - 1, y, 1, h, c);
}

// Glyphs drawn twice their size on a dark tag, so that they read on any art.
const int GLYPH = 3;

int labelwidth(const std::string &text)
{
    return int(text.size()) * 4 * GLYPH + GLYPH;
}

void label(Picture &p, int x, int y, const std::string &text, Colour border)
{
    int w = labelwidth(text), h = 7 * GLYPH;
    fill(p, x, y, w, h, PAPER);
    outline(p, x - 1, y - 1, w + 2, h + 2, border);
    for (size_t k = 0; k < text.size(); k++) {
        const unsigned char *rows = glyph(text[k]);
        if (!rows)
            continue;
        int gx = x + GLYPH + int(k) * 4 * GLYPH;
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (rows[row] & (4 >> col))
                    fill(p, gx + col * GLYPH, y + GLYPH + row * GLYPH, GLYPH, GLYPH, INK);
    }
}

// A screen rectangle outlined, its label inside the top-left corner.
void box(Picture &p, const SDL_Rect &r, int w, int h, const std::string &text, Colour c)
{
    outline(p, r.x * SCALE, r.y * SCALE, w * SCALE, h * SCALE, c);
    outline(p, r.x * SCALE + 1, r.y * SCALE + 1, w * SCALE - 2, h * SCALE - 2, c);
    label(p, r.x * SCALE + 3, r.y * SCALE + 3, text, c);
}

// The corner where a score figure's top-left pixel goes; its label sits in
// the bottom-right corner of the block, clear of the block's own.
void tick(Picture &p, const SDL_Rect &at, const SDL_Rect &block, const std::string &text, Colour c)
{
    int x = at.x * SCALE, y = at.y * SCALE;
    fill(p, x - 1, y - 1, 10, 3, c);
    fill(p, x - 1, y - 1, 3, 10, c);
    int right = (block.x + block.w) * SCALE, bottom = (block.y + block.h) * SCALE;
    label(p, right - 3 - labelwidth(text), bottom - 3 - 7 * GLYPH, text, c);
}

Picture enlarged(const Picture &screen)
{
    Picture big;
    big.w = screen.w * SCALE;
    big.h = screen.h * SCALE;
    big.rgb.resize(size_t(big.w) * big.h * 3);
    for (int y = 0; y < big.h; y++)
        for (int x = 0; x < big.w; x++)
            memcpy(big.at(x, y), screen.at(x / SCALE, y / SCALE), 3);
    return big;
}

}  // namespace

Picture boxes(const Picture &screen)
{
    Picture p = enlarged(screen);
    for (int i = 0; i < 9; i++)
        box(p, squares[i], squares[0].w, squares[0].h, "o" + std::to_string(i), SQUARE);
    box(p, playerclip[3], playerclip[0].w, playerclip[0].h, "u1", SLOT);
    box(p, playerclip[4], playerclip[0].w, playerclip[0].h, "u2", SLOT);

    bool restored = restoresscores(xscoreblock, oscoreblock);
    const SDL_Rect *blocks[3] = {&xscoreblock, &oscoreblock, &drawscoreblock};
    const SDL_Rect *positions[3] = {&xscorepos, &oscorepos, &drawscorepos};
    const char *blockkeys[3] = {"g", "h", "i"};
    const char *positionkeys[3] = {"j", "k", "l"};
    for (int k = 0; k < 3; k++) {
        if (restored) {
            box(p, *positions[k], positions[k]->w, positions[k]->h, positionkeys[k], POSITION);
        } else {
            box(p, *blocks[k], blocks[k]->w, blocks[k]->h, blockkeys[k], BLOCK);
            tick(p, *positions[k], *blocks[k], positionkeys[k], POSITION);
        }
    }
    return p;
}
