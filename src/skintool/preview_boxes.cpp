// preview_boxes.cpp -- the skin's rectangles outlined over its opening screen
#include "skintool/preview_boxes.h"

#include "render/render.h"
#include "skin/skin.h"

#include <cstring>
#include <string>
#include <vector>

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

// Where tags and ticks lie, in picture pixels, so that none is drawn over
// another's letters.
struct Area {
    int x, y, w, h;
};

bool overlaps(const Area &a, const Area &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A tag waiting to be drawn: tags go on last, over every outline and tick.
struct Tag {
    int x, y;
    std::string text;
    Colour border;
};

struct Layout {
    std::vector<Area> taken;  // ticks and tags placed so far, with their borders
    std::vector<Tag> tags;
};

Area tagarea(int x, int y, const std::string &text)
{
    Area a = {x - 1, y - 1, labelwidth(text) + 2, 7 * GLYPH + 2};
    return a;
}

// Puts the tag at the first of the places (top-left corners) where it
// covers no tick or tag, or at the first place when every one is taken.
void place(Layout &l, const std::vector<Area> &places, const std::string &text, Colour border)
{
    size_t chosen = 0;
    for (size_t i = 0; i < places.size(); i++) {
        Area a = tagarea(places[i].x, places[i].y, text);
        bool clear = true;
        for (size_t j = 0; j < l.taken.size() && clear; j++)
            clear = !overlaps(a, l.taken[j]);
        if (clear) {
            chosen = i;
            break;
        }
    }
    Tag t = {places[chosen].x, places[chosen].y, text, border};
    l.tags.push_back(t);
    l.taken.push_back(tagarea(t.x, t.y, text));
}

// A screen rectangle outlined; its tag inside one of its corners, the
// top-left one unless a tick or another tag is there, or else just outside.
void box(Picture &p, Layout &l, const SDL_Rect &r, int w, int h, const std::string &text, Colour c)
{
    int x = r.x * SCALE, y = r.y * SCALE, right = (r.x + w) * SCALE, bottom = (r.y + h) * SCALE;
    outline(p, x, y, w * SCALE, h * SCALE, c);
    outline(p, x + 1, y + 1, w * SCALE - 2, h * SCALE - 2, c);
    int tw = labelwidth(text), th = 7 * GLYPH;
    Area corners[8] = {{x + 3, y + 3, 0, 0},
                       {right - 3 - tw, y + 3, 0, 0},
                       {right - 3 - tw, bottom - 3 - th, 0, 0},
                       {x + 3, bottom - 3 - th, 0, 0},
                       {right + 3, y + 3, 0, 0},
                       {x - 3 - tw, y + 3, 0, 0},
                       {x + 3, bottom + 3, 0, 0},
                       {x + 3, y - 3 - th, 0, 0}};
    place(l, std::vector<Area>(corners, corners + 8), text, c);
}

// The corner where a score figure's top-left pixel goes, drawn over the
// outlines.
void drawtick(Picture &p, const SDL_Rect &at, Colour c)
{
    int x = at.x * SCALE, y = at.y * SCALE;
    fill(p, x - 1, y - 1, 10, 3, c);
    fill(p, x - 1, y - 1, 3, 10, c);
}

// The place of a figure position's tick, its border included.
Area tickarea(const SDL_Rect &at)
{
    Area arms = {at.x * SCALE - 2, at.y * SCALE - 2, 12, 12};
    return arms;
}

// Puts a figure position's tag into its tick's angle, or else beside one of
// the tick's arms.
void ticktag(Layout &l, const SDL_Rect &at, const std::string &text, Colour c)
{
    int x = at.x * SCALE, y = at.y * SCALE;
    int tw = labelwidth(text), th = 7 * GLYPH;
    Area beside[5] = {{x + 3, y + 3, 0, 0},
                      {x + 11, y - 1, 0, 0},
                      {x - 1, y + 11, 0, 0},
                      {x - 3 - tw, y - 1, 0, 0},
                      {x - 1, y - 3 - th, 0, 0}};
    place(l, std::vector<Area>(beside, beside + 5), text, c);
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
    Layout l;
    // The ticks' places first: they cannot move, the tags can.  Drawn are
    // the outlines, then the ticks over them, then every tag over both.
    bool restored = restoresscores(xscoreblock, oscoreblock);
    const SDL_Rect *blocks[3] = {&xscoreblock, &oscoreblock, &drawscoreblock};
    const SDL_Rect *positions[3] = {&xscorepos, &oscorepos, &drawscorepos};
    const char *blockkeys[3] = {"g", "h", "i"};
    const char *positionkeys[3] = {"j", "k", "l"};
    for (int k = 0; k < 3 && !restored; k++)
        l.taken.push_back(tickarea(*positions[k]));
    for (int k = 0; k < 3 && !restored; k++)
        ticktag(l, *positions[k], positionkeys[k], POSITION);
    for (int k = 0; k < 3; k++) {
        if (restored)
            box(p, l, *positions[k], positions[k]->w, positions[k]->h, positionkeys[k], POSITION);
        else
            box(p, l, *blocks[k], blocks[k]->w, blocks[k]->h, blockkeys[k], BLOCK);
    }
    for (int i = 0; i < 9; i++)
        box(p, l, squares[i], squares[0].w, squares[0].h, "o" + std::to_string(i), SQUARE);
    box(p, l, playerclip[3], playerclip[0].w, playerclip[0].h, "u1", SLOT);
    box(p, l, playerclip[4], playerclip[0].w, playerclip[0].h, "u2", SLOT);
    for (int k = 0; k < 3 && !restored; k++)
        drawtick(p, *positions[k], POSITION);
    for (size_t i = 0; i < l.tags.size(); i++)
        label(p, l.tags[i].x, l.tags[i].y, l.tags[i].text, l.tags[i].border);
    return p;
}
