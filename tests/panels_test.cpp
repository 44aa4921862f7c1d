// The score figures, the whole-screen repaint and the player panel.
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <limits>
#include <string>
#include <vector>

namespace {

const SDL_Color TEXT = {255, 255, 255, 0};
const SDL_Color BGCOLOUR = {0, 0, 128, 0};
const SDL_Color BGIMAGE = {40, 40, 40, 0};
const SDL_Color HIGHLIGHT = {0, 128, 0, 0};
const SDL_Color LABEL[3] = {{255, 255, 0, 0}, {0, 255, 255, 0}, {255, 128, 0, 0}};
const SDL_Color JUNK = {200, 100, 50, 0};

bool is(SDL_Color c, SDL_Color want) { return samecolour(c, want.r, want.g, want.b); }

void fillscreen(SDL_Color c)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, c.r, c.g, c.b));
}

// Checks that the figure text stands at (x, y) exactly as the font renders
// it: text-coloured pixels where the glyphs are, and the given colour in the
// rest of the text's box.
void expectfigure(int x, int y, const std::string &text, SDL_Color around)
{
    SCOPED_TRACE("figure \"" + text + "\"");
    SDL_Surface *rendered = TTF_RenderText_Solid(font, text.c_str(), TEXT);
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->format->BytesPerPixel, 1);
    int wrong = 0, ink = 0;
    SDL_LockSurface(rendered);
    for (int j = 0; j < rendered->h; j++)
        for (int i = 0; i < rendered->w; i++) {
            bool glyph = ((Uint8 *)rendered->pixels)[j * rendered->pitch + i] != 0;
            ink += glyph;
            SDL_Color c = pixel(screen, x + i, y + j);
            if (glyph ? !is(c, TEXT) : !is(c, around))
                wrong++;
        }
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(wrong, 0);
}

// The right-most column in a band of the screen that holds text colour.
int rightmostink(int x0, int x1, int y0, int y1)
{
    int right = -1;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (is(pixel(screen, x, y), TEXT) && x > right)
                right = x;
    return right;
}

class Panels : public ::testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        lines = tinyskin("tiny");
        // The right third of every label carries the key colour, so that
        // whatever lies beneath a label shows there.
        paintimage("skins/tiny/players.bmp", {40, 0, 20, 45}, 255, 0, 255);
        adjustskin();
        ASSERT_TRUE(loadskin("tiny"));
        fillcangoto();
    }
    virtual void adjustskin() {}
    void setline(char key, const std::string &line)
    {
        for (std::string &l : lines)
            if (l[0] == key)
                l = line;
        writeconfig("tiny", lines);
    }
    std::vector<std::string> lines;
};

// ---- updatescore ----

TEST_F(Panels, ScoreBlocksAreFilledWithTheBackgroundColour)
{
    fillscreen(JUNK);
    xwins = 0, owins = 7, draws = 42;
    updatescore(true);
    // Blocks 10,200 / 60,200 / 110,200, each 40x20.
    expectfigure(10, 200, "0", BGCOLOUR);
    expectfigure(60, 200, "7", BGCOLOUR);
    expectfigure(110, 200, "42", BGCOLOUR);
    for (int x : {10, 60, 110}) {
        EXPECT_TRUE(is(pixel(screen, x + 39, 200 + 19), BGCOLOUR)) << x;
        EXPECT_TRUE(is(pixel(screen, x + 40, 200 + 19), JUNK)) << x;
        EXPECT_TRUE(is(pixel(screen, x + 39, 200 + 20), JUNK)) << x;
        EXPECT_TRUE(is(pixel(screen, x - 1, 200), JUNK)) << x;
    }
    EXPECT_TRUE(is(pixel(screen, 0, 0), JUNK));
}

TEST_F(Panels, ADrawBlockAtTheCornerIsStillFilled)
{
    // Only the X and O blocks choose the restoring way.
    drawscoreblock.x = 0;
    drawscoreblock.y = 0;
    fillscreen(JUNK);
    updatescore(false);
    EXPECT_TRUE(is(pixel(screen, 5, 5), BGCOLOUR));
    EXPECT_TRUE(is(pixel(screen, 45, 218), BGCOLOUR));
    EXPECT_TRUE(is(pixel(screen, 148, 218), JUNK));
}

class RestoredScores : public Panels {
protected:
    void adjustskin() override
    {
        // Both win blocks at the corner: the areas are restored from the
        // background image at the score positions, with the blocks' sizes.
        setline('g', "g X block=000,000,040,020");
        setline('h', "h O block=000,000,035,020");
        setline('i', "i draw block=200,010,050,020");
        setline('j', "j X score=010,150");
        setline('k', "k O score=060,150");
        setline('l', "l draw score=110,150");
        // A patch of the image under the X area's far corner.
        paintimage("skins/tiny/bg.bmp", {10 + 30, 150 + 12, 10, 8}, 0, 128, 128);
    }
};

TEST_F(RestoredScores, AreasComeBackFromTheBackgroundImage)
{
    fillscreen(JUNK);
    xwins = owins = draws = 0;
    updatescore(true);
    expectfigure(10, 150, "0", BGIMAGE);
    expectfigure(60, 150, "0", BGIMAGE);
    expectfigure(110, 150, "0", BGIMAGE);
    // X area 40x20, from the same place in the image.
    EXPECT_TRUE(is(pixel(screen, 10 + 35, 150 + 15), {0, 128, 128, 0}));
    EXPECT_TRUE(is(pixel(screen, 10 + 39, 150 + 19), {0, 128, 128, 0}));
    EXPECT_TRUE(is(pixel(screen, 10 + 40, 150 + 15), JUNK));
    EXPECT_TRUE(is(pixel(screen, 10 + 35, 150 + 20), JUNK));
    // O area 35x20.
    EXPECT_TRUE(is(pixel(screen, 60 + 34, 150 + 19), BGIMAGE));
    EXPECT_TRUE(is(pixel(screen, 60 + 35, 150 + 5), JUNK));
    EXPECT_TRUE(is(pixel(screen, 60 + 25, 150 + 20), JUNK));
    // Draw area 50x20 at its own position; the draw block's place is not
    // touched, nor is the corner the win blocks name.
    EXPECT_TRUE(is(pixel(screen, 110 + 49, 150 + 19), BGIMAGE));
    EXPECT_TRUE(is(pixel(screen, 110 + 50, 150 + 19), JUNK));
    EXPECT_TRUE(is(pixel(screen, 210, 20), JUNK));
    EXPECT_TRUE(is(pixel(screen, 5, 5), JUNK));
}

TEST_F(Panels, LargeTalliesAreWrittenInFull)
{
    struct Case {
        int tally;
        const char *text;
    } cases[] = {{999, "999"},
                 {1000, "1000"},
                 {12345, "12345"},
                 {99999, "99999"},
                 {-3, "-3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The text box of a long figure may run past its block.
        fillscreen(BGCOLOUR);
        xwins = c.tally;
        owins = draws = 0;
        updatescore(false);
        expectfigure(10, 200, c.text, BGCOLOUR);
    }
    // The widest figures an int gives, each digit and the sign kept; drawn
    // as the draw tally, the last and right-most, which no other overlaps.
    const Case widest[] = {{std::numeric_limits<int>::max(), "2147483647"},
                           {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const Case &c : widest) {
        SCOPED_TRACE(c.text);
        fillscreen(BGCOLOUR);
        draws = c.tally;
        xwins = owins = 0;
        updatescore(false);
        expectfigure(110, 200, c.text, BGCOLOUR);
    }
    int narrow = 0;
    ASSERT_EQ(TTF_SizeText(font, "999", &narrow, nullptr), 0);
    fillscreen(BGCOLOUR);
    xwins = 12345;
    updatescore(false);
    EXPECT_GT(rightmostink(10, 60, 200, 220), 10 + narrow);
}

TEST_F(Panels, ClearscreenEmptiesTheBoardAndRepaints)
{
    // Key-coloured pixels of the background image let the background
    // colour through.
    SDL_Surface *holed = load_image("skins/tiny/bg.bmp");
    SDL_Rect hole = {250, 100, 10, 10};
    SDL_FillRect(holed, &hole, SDL_MapRGB(holed->format, 255, 0, 255));
    SDL_FreeSurface(background);
    background = holed;

    for (int i = 0; i < 9; i++)
        whatswhere[i] = i % 2 ? 0 : -1;
    happening = true;
    xwins = 3, owins = 1, draws = 20;
    fillscreen(JUNK);
    clearscreen();
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], 1) << "square " << i;
    EXPECT_TRUE(happening);
    EXPECT_TRUE(is(pixel(screen, 0, 0), BGIMAGE));
    EXPECT_TRUE(is(pixel(screen, 155, 95), BGIMAGE));
    EXPECT_TRUE(is(pixel(screen, 319, 239), BGIMAGE));
    EXPECT_TRUE(is(pixel(screen, 255, 105), BGCOLOUR));
    expectfigure(10, 200, "3", BGCOLOUR);
    expectfigure(60, 200, "1", BGCOLOUR);
    expectfigure(110, 200, "20", BGCOLOUR);
}

// ---- showplayers ----

struct PanelCase {
    bool turn;
    int p0, p1;
};

// Slot 3 at (10,10), slot 4 at (250,10), each 60x15; the left 40 columns
// show the label, the right 20 what lies beneath it.
void expectpanel(const PanelCase &c)
{
    SCOPED_TRACE(testing::Message() << "turn " << c.turn << " types " << c.p0 << "," << c.p1);
    const int slotx[2] = {10, 250};
    const int types[2] = {c.p0, c.p1};
    for (int side = 0; side < 2; side++) {
        bool moving = side == (c.turn ? 0 : 1);
        SDL_Color under = moving ? HIGHLIGHT : BGIMAGE;
        int x = slotx[side];
        EXPECT_TRUE(is(pixel(screen, x, 10), LABEL[types[side]])) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, x + 39, 24), LABEL[types[side]])) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, x + 40, 10), under)) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, x + 59, 24), under)) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, x + 60, 24), JUNK)) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, x + 59, 25), JUNK)) << "side " << side;
    }
}

TEST_F(Panels, EachSlotShowsItsOwnSideAndTheSideToMoveIsHighlighted)
{
    PanelCase cases[] = {
        {true, 2, 0}, {false, 2, 0}, {true, 0, 1}, {false, 1, 2},
        {true, 1, 1}, {false, 1, 1}, {true, 0, 0}, {false, 2, 2},
    };
    for (const PanelCase &c : cases) {
        fillscreen(JUNK);
        whoseturn = c.turn;
        whoplayers[0] = c.p0;
        whoplayers[1] = c.p1;
        showplayers(true);
        expectpanel(c);
    }
}

TEST_F(Panels, PanelRedrawClearsTheOldHighlight)
{
    fillscreen(JUNK);
    whoseturn = true;
    showplayers(false);
    whoseturn = false;
    whoplayers[1] = 2;
    showplayers(false);
    expectpanel({false, 0, 2});
}

} // namespace
