// noughts-skin preview's boxes.png read back pixel by pixel: every score
// block's and figure position's tag whole (no tick or other tag over its
// letter), each block's tag by its block and each position's beside its
// own tick, over layouts where they crowd each other.
#include "support/testenv.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

const Rgb BLOCK = {0, 224, 255};
const Rgb POSITION = {255, 64, 255};
const Rgb INK = {255, 255, 255};
const Rgb PAPER = {0, 0, 0};

// The tags' letters as the picture shows them: 3 by 5 cells of 3 by 3
// pixels, one row of three bits per entry, top row first, on a black tag
// 15 by 21 pixels with a one-pixel border in the key's colour.
struct Letter {
    char c;
    unsigned char rows[5];
};
const Letter letters[] = {
    {'g', {3, 5, 3, 1, 6}}, {'h', {4, 4, 7, 5, 5}}, {'i', {2, 0, 2, 2, 2}},
    {'j', {1, 0, 1, 5, 2}}, {'k', {4, 5, 6, 5, 5}}, {'l', {6, 2, 2, 2, 3}},
};
const int TAGW = 15, TAGH = 21;

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Rgb at(int x, int y) const { return px[size_t(y) * w + x]; }
};

Image readpng(const std::string &path)
{
    Image im;
    SDL_Surface *s = IMG_Load(path.c_str());
    if (!s)
        return im;
    im.w = s->w;
    im.h = s->h;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            SDL_Color c = pixel(s, x, y);
            im.px.push_back({c.r, c.g, c.b});
        }
    SDL_FreeSurface(s);
    return im;
}

// Whether the whole tag of letter l, border included, has its top-left
// border pixel at x, y.
bool tagat(const Image &im, int x, int y, const Letter &l, Rgb border)
{
    if (x < 0 || y < 0 || x + TAGW + 2 > im.w || y + TAGH + 2 > im.h)
        return false;
    for (int j = 0; j < TAGH + 2; j++)
        for (int i = 0; i < TAGW + 2; i++) {
            Rgb want = border;
            if (i > 0 && j > 0 && i <= TAGW && j <= TAGH) {
                int col = (i - 1 - 3) / 3, row = (j - 1 - 3) / 3;
                bool cell = i - 1 >= 3 && j - 1 >= 3 && col < 3 && row < 5;
                want = cell && (l.rows[row] & (4 >> col)) ? INK : PAPER;
            }
            if (!(im.at(x + i, y + j) == want))
                return false;
        }
    return true;
}

struct Found {
    int count = 0;
    int x = 0, y = 0;  // the tag's top-left border pixel
};

Found findtag(const Image &im, const Letter &l, Rgb border)
{
    Found f;
    for (int y = 0; y < im.h; y++)
        for (int x = 0; x < im.w; x++)
            if (im.at(x, y) == border && tagat(im, x, y, l, border)) {
                f.count++;
                f.x = x;
                f.y = y;
            }
    return f;
}

int preview(const std::string &out)
{
    std::string command = std::string(NOUGHTS_SKIN_BIN) + " preview mine " + out + " >/dev/null 2>&1";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> replaced(std::vector<std::string> lines, const std::vector<std::string> &changes)
{
    for (const std::string &change : changes)
        for (std::string &line : lines)
            if (line[0] == change[0])
                line = change;
    return lines;
}

// Picture pixel distance from a point to the nearest pixel of a tag.
int distance(const Found &f, int px, int py)
{
    int dx = std::max(0, std::max(f.x - px, px - (f.x + TAGW + 1)));
    int dy = std::max(0, std::max(f.y - py, py - (f.y + TAGH + 1)));
    return std::max(dx, dy);
}

struct Case {
    const char *name;
    std::vector<std::string> lines;          // changed lines of the tiny skin
    int blocks[3][4], positions[3][2];       // screen pixels, as the lines give them
};

const Case cases[] = {
    {"FigureAtTheBlocksCorner",  // the tiny skin itself: each tick on its block's corner
     {},
     {{10, 200, 40, 20}, {60, 200, 40, 20}, {110, 200, 40, 20}},
     {{10, 200}, {60, 200}, {110, 200}}},
    {"FigureInsideStackedBlocks",  // the default skin's way: blocks one above the other
     {"g X block=246,147,064,020", "h O block=246,121,064,020", "i draw block=246,173,064,020",
      "j X score=251,148", "k O score=251,122", "l draw score=251,174"},
     {{246, 147, 64, 20}, {246, 121, 64, 20}, {246, 173, 64, 20}},
     {{251, 148}, {251, 122}, {251, 174}}},
    {"NarrowBlocks",  // no corner of a block is free of its figure's tag
     {"g X block=010,200,012,020", "h O block=060,200,012,020", "i draw block=110,200,012,020",
      "j X score=012,202", "k O score=062,202", "l draw score=112,202"},
     {{10, 200, 12, 20}, {60, 200, 12, 20}, {110, 200, 12, 20}},
     {{12, 202}, {62, 202}, {112, 202}}},
    {"FiguresCloseTogether",  // each tick where another's tag would go
     {"j X score=010,200", "k O score=018,200", "l draw score=026,200"},
     {{10, 200, 40, 20}, {60, 200, 40, 20}, {110, 200, 40, 20}},
     {{10, 200}, {18, 200}, {26, 200}}},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class BoxesTest : public testing::TestWithParam<Case> {};

TEST_P(BoxesTest, EveryTagWholeAndBesideWhatItNames)
{
    const Case &c = GetParam();
    startvideo();
    scratchdir();
    writeconfig("mine", replaced(tinyskin("mine"), c.lines));
    ASSERT_EQ(preview("out"), 0);
    Image im = readpng("out/boxes.png");
    ASSERT_EQ(im.w, 640);
    for (int k = 0; k < 3; k++) {
        const int *b = c.blocks[k];
        Found block = findtag(im, letters[k], BLOCK);
        ASSERT_EQ(block.count, 1) << "tag " << letters[k].c << " whole, once";
        // By its block: inside it or just outside.
        bool near = block.x + TAGW + 2 > 2 * b[0] - TAGW - 6 && block.x < 2 * (b[0] + b[2]) + TAGW + 6 &&
                    block.y + TAGH + 2 > 2 * b[1] - TAGH - 6 && block.y < 2 * (b[1] + b[3]) + TAGH + 6;
        EXPECT_TRUE(near) << letters[k].c << " at " << block.x << "," << block.y;

        const int *p = c.positions[k];
        Found position = findtag(im, letters[3 + k], POSITION);
        ASSERT_EQ(position.count, 1) << "tag " << letters[3 + k].c << " whole, once";
        // Beside its own tick: a few pixels from the figure's corner, and no
        // farther from it than from any other position's.
        int mine = distance(position, 2 * p[0], 2 * p[1]);
        EXPECT_LE(mine, 12) << letters[3 + k].c << " at " << position.x << "," << position.y;
        for (int other = 0; other < 3; other++) {
            if (other != k) {
                EXPECT_LE(mine, distance(position, 2 * c.positions[other][0], 2 * c.positions[other][1]))
                    << letters[3 + k].c;
            }
        }
        // The tick itself, its corner pixel in the position's colour.
        EXPECT_TRUE(im.at(2 * p[0], 2 * p[1]) == POSITION) << letters[3 + k].c;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoxesTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
