// checklooks.cpp -- noughts-skin check, the skin as a whole: where its squares,
// scores and labels land on the screen and in their images, and its font

#include "skintool/checkskin.h"
#include "skintool/skinplace.h"

#include "render/render.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

namespace skincheck {

namespace {

// --- how it will look ----------------------------------------------------------

bool given(const Skin &skin, const char *keys)
{
    // Each character of the string is one key, so "ghijkl" asks for six at once and an empty
    // string gives true. Callers ask here before using num, which makes no check of its own.
    for (; *keys; keys++)
        if (!skin.numbers.count(*keys))
            return false;
    return true;
}

// The key must already be in skin.numbers: find's result is used untested, so a missing key is
// undefined behaviour. The const skin rules out operator[], which could insert an entry.
int num(const Skin &skin, char key, int field)
{
    return skin.numbers.find(key)->second[field];
}

// Takes four fields in a row from first on as x, y, width and height, so the key must hold at
// least first + 4 of them.
Rect rectof(const Skin &skin, char key, int first)
{
    Rect r = {num(skin, key, first), num(skin, key, first + 1), num(skin, key, first + 2), num(skin, key, first + 3)};
    return r;
}

std::string show(const Rect &r)
{
    return threedigits(r.x) + "," + threedigits(r.y) + " size " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Edges that only touch do not count: a square at x 0, 80 wide, and one at x 80 fail the test 80 <
// 80. A rectangle with no width or height overlaps nothing.
bool overlap(const Rect &a, const Rect &b)
{
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// The far edge may equal the limit: x 240 with width 80 ends at 320 and still fits a 320 wide
// area.
bool within(const Rect &r, int w, int h)
{
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}

// Reports at the place where the key's value was read, or at line and column 0 when none is
// recorded. Asking count first keeps the lookup from adding an entry for a missing key. The
// Problem comes back by reference so that checkscorefit can add to it.
Problem &warnat(Skin &skin, char key, const std::string &message, const std::string &note = "")
{
    int line = skin.valueline.count(key) ? skin.valueline[key] : 0;
    int col = skin.valuecol.count(key) ? skin.valuecol[key] : 0;
    Problem &p = report(skin, line, col, false, message);
    if (!note.empty())
        p.notes.push_back(note);
    return p;
}

// The key says which value a warning is pinned to; the name is worded to follow "the " in a
// message.
struct Area {
    std::string name;
    char key;
    Rect r;
};

// Without both keys the list is empty, so the screen and overlap checks that loop over it find
// nothing to report.
std::vector<Area> squaresof(const Skin &skin)
{
    std::vector<Area> out;
    if (!given(skin, "op"))
        return out;
    for (int i = 0; i < 9; i++) {
        // 'o' holds nine x,y pairs, so square 4 reads fields 8 and 9; 'p' gives the one size all
        // nine share.
        Rect r = {num(skin, 'o', 2 * i), num(skin, 'o', 2 * i + 1), num(skin, 'p', 0), num(skin, 'p', 1)};
        out.push_back(Area{"square " + std::to_string(i), 'o', r});
    }
    return out;
}

// The score areas the game clears: the blocks themselves, or, when the X
// and O blocks both sit at 0,0, each position with its block's size.
std::vector<Area> scoresof(const Skin &skin, bool &restore)
{
    std::vector<Area> out;
    restore = false;
    if (!given(skin, "ghijkl"))
        return out;
    // Only the positions matter to this question, so width and height stay 0. The casts narrow the
    // skin's ints to 16 bits.
    SDL_Rect xblock = {Sint16(num(skin, 'g', 0)), Sint16(num(skin, 'g', 1)), 0, 0};
    SDL_Rect oblock = {Sint16(num(skin, 'h', 0)), Sint16(num(skin, 'h', 1)), 0, 0};
    restore = restoresscores(xblock, oblock);
    const char *names[] = {"X score area", "O score area", "draw score area"};
    // The three lists run in step: index 1 joins "O score area", block 'h' and position 'k'. The
    // Area keeps the block's key even when its place comes from the position.
    const char blocks[] = "ghi", positions[] = "jkl";
    for (int i = 0; i < 3; i++) {
        Rect r = rectof(skin, blocks[i], 0);
        if (restore) {
            r.x = num(skin, positions[i], 0);
            r.y = num(skin, positions[i], 1);
        }
        out.push_back(Area{names[i], blocks[i], r});
    }
    return out;
}

// Both slots take their size from fields 0 and 1 of 't', the size of the labels drawn in them; 'u'
// holds two x,y pairs, so the second slot reads fields 2 and 3. The list has either no entries or
// two.
std::vector<Area> slotsof(const Skin &skin)
{
    std::vector<Area> out;
    if (!given(skin, "tu"))
        return out;
    for (int i = 0; i < 2; i++) {
        Rect r = {num(skin, 'u', 2 * i), num(skin, 'u', 2 * i + 1), num(skin, 't', 0), num(skin, 't', 1)};
        out.push_back(Area{i == 0 ? "first panel slot" : "second panel slot", 'u', r});
    }
    return out;
}

void checkscreen(Skin &skin, const std::vector<Area> &areas)
{
    // The test uses screenw and screenh while the message spells out 320x240, so the two must
    // change together.
    for (size_t i = 0; i < areas.size(); i++)
        if (!within(areas[i].r, screenw, screenh))
            warnat(skin, areas[i].key,
                   "the " + areas[i].name + " (" + show(areas[i].r) + ") reaches off the 320x240 screen");
}

// With same set, a and b are one list and j starts past i, so no area meets itself and no pair is
// reported twice: nine squares make 36 pairs. The warning lands on the key from a, so the order of
// the arguments decides which value is blamed.
void checkoverlaps(Skin &skin, const std::vector<Area> &a, const std::vector<Area> &b, bool same, const char *why)
{
    for (size_t i = 0; i < a.size(); i++)
        for (size_t j = same ? i + 1 : 0; j < b.size(); j++)
            if (overlap(a[i].r, b[j].r))
                warnat(skin, a[i].key,
                       "the " + a[i].name + " (" + show(a[i].r) + ") overlaps the " + b[j].name + " (" +
                           show(b[j].r) + ")",
                       why);
}

void checkimagesize(Skin &skin)
{
    std::map<char, Image>::iterator bg = skin.images.find('a');
    if (bg != skin.images.end() && (bg->second.w != screenw || bg->second.h != screenh)) {
        Problem &p = report(skin, bg->second.line, 0, false,
                            quoted(bg->second.name) + " is " + std::to_string(bg->second.w) + "x" +
                                std::to_string(bg->second.h) + ": the background must be 320x240, the screen's size");
        p.col = skin.valuecol.count('a') ? skin.valuecol['a'] : 1;
        // Both notes can apply to one image: at 400x200 the game shows the top-left 320x200, and
        // the 40 rows below keep what they had.
        const Image &im = bg->second;
        if (im.w > screenw || im.h > screenh)
            p.notes.push_back("the game shows only its top-left part, " + std::to_string(std::min(im.w, screenw)) +
                              "x" + std::to_string(std::min(im.h, screenh)) + ": the rest is never seen");
        if (im.w < screenw || im.h < screenh)
            p.notes.push_back("the screen outside it keeps what was drawn there before: black at the start");
    }
}

// Checks that a region cut from a sheet lies inside that image. It stays silent when the sheet was
// not found or the key has no numbers; first is the field where the region's x stands.
void checkclips(Skin &skin, char sheetkey, char key, int first, const std::string &what)
{
    std::map<char, Image>::iterator sheet = skin.images.find(sheetkey);
    if (sheet == skin.images.end() || !skin.numbers.count(key))
        return;
    Rect r;
    // 't' stores its size once, in fields 0 and 1, followed by x,y pairs, so here first picks only
    // the position. Other keys store all four values together.
    if (key == 't') {
        Rect l = {num(skin, 't', first), num(skin, 't', first + 1), num(skin, 't', 0), num(skin, 't', 1)};
        r = l;
    } else
        r = rectof(skin, key, first);
    if (!within(r, sheet->second.w, sheet->second.h))
        warnat(skin, key,
               "the " + what + " (" + show(r) + ") reaches outside " + quoted(sheet->second.name) + ", which is " +
                   std::to_string(sheet->second.w) + "x" + std::to_string(sheet->second.h),
               "what lies outside the image is drawn as nothing");
}

}  // namespace

void checklayout(Skin &skin)
{
    checkimagesize(skin);
    checkclips(skin, 'b', 'm', 0, "first piece");
    checkclips(skin, 'b', 'n', 0, "second piece");
    const char *labels[] = {"human label", "random computer label", "searching computer label"};
    // The labels' x,y pairs follow the size, so k of 0, 1 and 2 starts at fields 2, 4 and 6.
    for (int k = 0; k < 3; k++)
        checkclips(skin, 's', 't', 2 + 2 * k, labels[k]);

    std::vector<Area> squares = squaresof(skin), slots = slotsof(skin);
    bool restore = false;
    std::vector<Area> scores = scoresof(skin, restore);
    // This needs its own test because overlap ignores areas without size, and a zero-sized square
    // can still lie within the screen.
    if (given(skin, "p") && (num(skin, 'p', 0) == 0 || num(skin, 'p', 1) == 0))
        warnat(skin, 'p', "the squares have no size: the board will not show");
    checkscreen(skin, squares);
    checkscreen(skin, scores);
    checkscreen(skin, slots);
    checkoverlaps(skin, squares, squares, true, "each square is redrawn over its neighbours as the cursor moves");
    checkoverlaps(skin, squares, scores, false, "redrawing the scores wipes that part of the board");
    checkoverlaps(skin, squares, slots, false, "redrawing the player panel wipes that part of the board");
    // Done apart from checkoverlaps so that the warning points at 't', the shared size, instead of
    // 'u'. Slots at x 0 and 100 in the same row collide once the labels are wider than 100.
    if (slots.size() == 2 && overlap(slots[0].r, slots[1].r))
        warnat(skin, 't',
               "labels of " + std::to_string(slots[0].r.w) + "x" + std::to_string(slots[0].r.h) +
                   " are too big for the panel slots at " + threedigits(slots[0].r.x) + "," +
                   threedigits(slots[0].r.y) + " and " + threedigits(slots[1].r.x) + "," + threedigits(slots[1].r.y) +
                   ": the slots overlap",
               "each slot takes the size of the labels: make the labels smaller or move the slots apart");
    checkoverlaps(skin, slots, scores, false, "redrawing the player panel wipes part of the scores");
    checkoverlaps(skin, scores, scores, true, "each score is cleared over its neighbour");
}

// The widest figure the game draws, in the font the game would use.
// fallback: the line of a font that does not open, whose stand-in measures
// the figures; 0 when the skin's own font does.
void checkscorefit(Skin &skin, TTF_Font *font, const std::string &fontname, int size, int fallback)
{
    bool restore = false;
    std::vector<Area> scores = scoresof(skin, restore);
    int tw = 0, th = 0;
    // The order matters: a missing font ends the test before TTF_SizeText could be handed NULL. A
    // nonzero result means the text could not be measured.
    if (scores.empty() || !font || TTF_SizeText(font, "999", &tw, &th) != 0)
        return;
    const char positions[] = "jkl";
    for (int i = 0; i < 3; i++) {
        Rect text = {num(skin, positions[i], 0), num(skin, positions[i], 1), tw, th};
        const Rect &a = scores[i].r;
        // The figure starts at its own position, not at the block's corner: in a block 40 wide at
        // x 10, text 33 wide at x 20 ends at 53, past the edge at 50. When scoresof moved the
        // block to that position, only the size can fail.
        bool fits = text.x >= a.x && text.y >= a.y && text.x + tw <= a.x + a.w && text.y + th <= a.y + a.h;
        if (!fits) {
            Problem &p = warnat(skin, scores[i].key,
                                "the " + scores[i].name + " (" + show(a) + ") is too small for \"999\", which takes " +
                                    std::to_string(tw) + "x" + std::to_string(th) + " at " + threedigits(text.x) +
                                    "," + threedigits(text.y) + " in " + fontname + " at " + std::to_string(size) +
                                    " points",
                                "old figures will show through new ones: make the block bigger or the font smaller");
            // The note goes in front of the advice warnat has already added, so the reader first
            // learns which font was measured.
            if (fallback) {
                p.after = fallback;
                p.notes.insert(p.notes.begin(), "measured in " + fontname + ", which the game uses because the font on line " +
                                                    std::to_string(fallback) + " does not open");
            }
        }
    }
}

// Figures smaller than this many points (pixels, at the 72 dots an inch
// SDL_ttf assumes) are a smudge on the 320x240 screen.
static const int legiblesize = 8;

// Says nothing without a 'z' value, since there would be no line to point at. Size 8 itself
// passes.
static void checkfontsize(Skin &skin, int size)
{
    if (!skin.numbers.count('z') || size >= legiblesize)
        return;
    warnat(skin, 'z',
           "the font size " + threedigits(size) + " is below " + std::to_string(legiblesize) +
               " points: the score figures would be at most " + plural(size, "pixel") +
               " tall, too small to read on the 320x240 screen",
           "the game draws text at one pixel a point; 12 to 24 points read well");
}

// Tries the skin's own font, then quib.ttf, and hands whichever opened to checkscorefit. The font
// size is judged first, because the fallback later overwrites size.
void checkfont(Skin &skin)
{
    int size = skin.numbers.count('z') ? num(skin, 'z', 0) : 18;
    checkfontsize(skin, size);
    TTF_Font *font = NULL;
    std::string name = quoted(skin.fontfile);
    if (!skin.fontfile.empty()) {
        font = openskinfont(skin.fontfile, size);
        if (!font) {
            Problem &p = report(skin, skin.fontline, skin.valuecol.count('y') ? skin.valuecol['y'] : 1, false,
                                quoted(skin.fontfile) + " is no font the game can open at " + std::to_string(size) +
                                    " points: it will use quib.ttf at 18 points instead");
            p.notes.push_back(gameprints("In the Default font part, opps\n"));
            p.notes.push_back("name a TrueType (.ttf) or OpenType font file");
            if (lastresortfont().empty())
                p.notes.push_back("there is no quib.ttf here either: the game would end with \"Unable to load a "
                                  "font at all\"");
        }
    }
    // The game has quib.ttf beside it; so has the tool, run from any folder.
    std::string quib = lastresortfont();
    // Reached both when the skin names no font and when its font failed to open. Name and size
    // change along with the font, so that later messages describe what was really measured.
    if (!font && !quib.empty()) {
        font = TTF_OpenFont(quib.c_str(), 18);
        name = "quib.ttf";
        size = 18;
    }
    // Without a size the game reads none: it would load the skin only
    // through a repeated key, and then its size is its own.  A font line
    // that fails keeps the skin from loading: figures measured in a
    // stand-in would only bury that cause.
    bool fontlinefails = skin.firstline.count('y') && skin.fontfile.empty();
    // The font's line is passed on only when the skin named a font and quib.ttf took its place; a
    // skin that names none gets 0, and so no note about a font that failed.
    if ((skin.numbers.count('z') || skin.loads) && !fontlinefails)
        checkscorefit(skin, font, name, size, !skin.fontfile.empty() && name == "quib.ttf" ? skin.fontline : 0);
    // checkscorefit only borrows the font, so it is closed here, whichever of the two it was.
    if (font)
        TTF_CloseFont(font);
}

}  // namespace skincheck
