// R in setup mode: the next installed skin in place, whole or not at all,
// the screen drawn again in it, and the game's state left as it was.
#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int R = 11;

// A tiny skin whose background image is all one colour of its own, so
// that one pixel tells which skin the screen shows.
struct Fixture {
    const char *name;
    bool loads;
    SDL_Color colour;
};

void makeskin(const Fixture &f)
{
    tinyskin(f.name);
    solidimage(std::string("skins/") + f.name + "/bg.bmp", 320, 240, f.colour.r, f.colour.g, f.colour.b);
    if (!f.loads) {
        // 24 lines: the loader reads them all, images included, and then
        // refuses the skin.
        std::vector<std::string> lines = tinyskin(f.name);
        lines.pop_back();
        solidimage(std::string("skins/") + f.name + "/bg.bmp", 320, 240, f.colour.r, f.colour.g, f.colour.b);
        writeconfig(f.name, lines);
    }
}

// (5, 230) lies outside the board, the score blocks and the panel.
SDL_Color shown() { return pixel(screen, 5, 230); }

std::string pressR()
{
    pushpress(R);
    testing::internal::CaptureStdout();
    bool quit = false;
    mainpass(quit);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void setup()
{
    startvideo();
    scratchdir();
    fillcangoto();
}

void startwith(const char *name)
{
    ASSERT_TRUE(loadskin(name));
    clearscreen();
    showplayers(true);
}

bool is(SDL_Color c, SDL_Color want) { return samecolour(c, want.r, want.g, want.b); }

}  // namespace

TEST(SkinSwitch, RInSetupModeShowsTheNextSkinThatLoads)
{
    const SDL_Color red = {200, 30, 30, 0}, green = {30, 200, 30, 0}, blue = {30, 30, 200, 0},
                    grey = {90, 90, 90, 0};
    struct Case {
        const char *what;
        std::vector<Fixture> skins;
        const char *start;
        const char *after;       // the skin in place after R
        const char *passedover;  // a skin whose load failed on the way, or null
    };
    const Case cases[] = {
        {"the next one", {{"a", true, red}, {"b", true, green}, {"c", true, blue}}, "a", "b", nullptr},
        {"wraps after the last", {{"a", true, red}, {"b", true, green}, {"c", true, blue}}, "c", "a", nullptr},
        {"passes over a broken one", {{"a", true, red}, {"b", false, green}, {"c", true, blue}}, "a", "c", "b"},
        {"passes over a broken one and wraps", {{"a", true, red}, {"b", true, green}, {"c", false, blue}}, "b", "a", "c"},
        {"keeps the present one when no other loads",
         {{"a", true, red}, {"b", false, green}, {"c", false, blue}}, "a", "a", "b"},
        {"byte order: upper case before '_' before lower case",
         {{"_x", true, red}, {"Zed", true, green}, {"abc", true, blue}, {"default", true, grey}}, "Zed", "_x", nullptr},
        {"byte order, from the middle", {{"_x", true, red}, {"Zed", true, green}, {"abc", true, blue}}, "_x", "abc",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        for (const Fixture &f : c.skins)
            makeskin(f);
        startwith(c.start);
        // A game's worth of state that R must leave alone.
        whatswhere[0] = -1;
        whatswhere[4] = 0;
        xwins = 3, owins = 1, draws = 2;
        whoplayers[0] = 2, whoplayers[1] = 1;
        whoseturn = false;
        happening = false;

        std::string out = pressR();
        EXPECT_EQ(loadedskin, c.after) << out;
        SDL_Color want = {};
        for (const Fixture &f : c.skins)
            if (loadedskin == f.name)
                want = f.colour;
        EXPECT_TRUE(is(shown(), want)) << "the screen does not show " << c.after;
        if (c.passedover) {
            EXPECT_TRUE(has(out, std::string("Skin name:") + c.passedover + "\n") && has(out, "Counts didn't match"))
                << out;
        }
        // The pieces are drawn again from the skin's own sprites: red on
        // square 0 (at 100,40), blue on square 4 (at 140,80).
        EXPECT_TRUE(samecolour(pixel(screen, 110, 50), 200, 0, 0));
        EXPECT_TRUE(samecolour(pixel(screen, 150, 90), 0, 0, 200));
        // The panel: the selected side is the second, searching computer
        // first (orange label), random second (cyan) over the highlight.
        EXPECT_TRUE(samecolour(pixel(screen, 15, 15), 255, 128, 0));
        EXPECT_TRUE(samecolour(pixel(screen, 255, 15), 0, 255, 255));
        EXPECT_EQ(xwins, 3);
        EXPECT_EQ(owins, 1);
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(whoplayers[0], 2);
        EXPECT_EQ(whoplayers[1], 1);
        EXPECT_FALSE(whoseturn);
        EXPECT_FALSE(happening);
        EXPECT_EQ(whatswhere[0], -1);
        EXPECT_EQ(whatswhere[4], 0);
    }
}

// A game that ended on a line leaves the line on the setup screen; the new
// skin draws it too.  Row 0-1-2 runs through y 55, over the piece on
// square 0 (red at 100..119, 40..59).
TEST(SkinSwitch, TheWinLineOfTheLastGameIsDrawnAgain)
{
    setup();
    makeskin({"a", true, {200, 30, 30, 0}});
    makeskin({"b", true, {30, 200, 30, 0}});
    startwith("a");
    const int board[9] = {-1, -1, -1, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 9; i++)
        whatswhere[i] = board[i];
    pressR();
    ASSERT_EQ(loadedskin, "b");
    EXPECT_TRUE(samecolour(pixel(screen, 110, 55), 255, 255, 255)) << "no win line";
    EXPECT_TRUE(samecolour(pixel(screen, 110, 45), 200, 0, 0)) << "no piece";
    EXPECT_TRUE(samecolour(pixel(screen, 110, 95), 0, 0, 200)) << "no piece";
}

// A skin that fails late leaves nothing of itself: it loads all its images
// before it is refused, and a screen drawn afterwards shows none of them.
TEST(SkinSwitch, AFailedSkinLeavesNothingBehind)
{
    setup();
    makeskin({"a", true, {200, 30, 30, 0}});
    makeskin({"b", false, {30, 200, 30, 0}});
    // b's pieces and labels differ from a's too.
    solidimage("skins/b/sprites.bmp", 40, 20, 0, 250, 0);
    solidimage("skins/b/players.bmp", 60, 45, 0, 250, 0);
    startwith("a");
    whatswhere[0] = -1;
    pressR();
    EXPECT_EQ(loadedskin, "a");
    SDL_Surface *after[] = {background, sprites, players, horzline, vertline};
    for (int i = 0; i < 5; i++)
        ASSERT_NE(after[i], nullptr) << "image " << i;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(squares[0].w, 30);
    clearscreen();
    whatswhere[0] = -1;
    presentcursor(0, true);
    showplayers(true);
    EXPECT_TRUE(samecolour(pixel(screen, 110, 50), 200, 0, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 15, 15), 255, 255, 0));
    EXPECT_TRUE(samecolour(shown(), 200, 30, 30));
}

TEST(SkinSwitch, RInPlayModeOnlyPrintsItsLine)
{
    setup();
    makeskin({"a", true, {200, 30, 30, 0}});
    makeskin({"b", true, {30, 200, 30, 0}});
    startwith("a");
    startgame();
    std::vector<Uint8> before = snapshot();
    std::string out = pressR();
    EXPECT_EQ(out, "The 11 key was pressed!\n-----------\n");
    EXPECT_EQ(loadedskin, "a");
    EXPECT_TRUE(happening);
    EXPECT_TRUE(snapshot() == before);
}

// The files of the skin in place are gone and no other skin loads: as at
// start, the default skin is tried, and then the failure screen of a named
// skin (7) or of the default skin (8) waits for Start.
TEST(SkinSwitch, APresentSkinThatNoLongerLoadsEndsOnTheFailureScreen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *present;
        int status;
    };
    const Case cases[] = {{"a", 7}, {"default", 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present);
        setup();
        makeskin({c.present, true, {200, 30, 30, 0}});
        makeskin({"b", false, {30, 200, 30, 0}});
        startwith(c.present);
        remove((std::string("skins/") + c.present + "/config.txt").c_str());
        EXPECT_EXIT(
            {
                pushpress(R);
                pushpress(8);
                bool quit = false;
                mainpass(quit);
                exit(0);
            },
            testing::ExitedWithCode(c.status),
            "");
    }
}

TEST(SkinSwitch, ThePresentSkinLoadedAgainWhenItIsTheOnlyOne)
{
    setup();
    makeskin({"a", true, {200, 30, 30, 0}});
    startwith("a");
    SDL_FillRect(screen, nullptr, 0);
    std::string out = pressR();
    EXPECT_EQ(loadedskin, "a");
    EXPECT_TRUE(has(out, "Skin name:a\n")) << out;
    EXPECT_TRUE(samecolour(shown(), 200, 30, 30));
}

TEST(SkinSwitch, AThousandSwitchesKeepMemoryFlat)
{
    setup();
    makeskin({"a", true, {200, 30, 30, 0}});
    makeskin({"b", true, {30, 200, 30, 0}});
    makeskin({"c", false, {30, 30, 200, 0}});
    startwith("a");
#ifdef NOUGHTS_SANITIZED
    // LeakSanitizer tells of a leak there, and every switch costs far more.
    const int switches = 100;
#elif defined(NOUGHTS_EMULATED)
    // Each switch costs some twenty times as much under an emulator; a
    // background left behind per switch still adds tens of MB.
    const int switches = 250;
#else
    const int switches = 1000;
#endif
    long afterfirsthundred = 0;
    {
        QuietStdout quiet;
        for (int i = 0; i < switches; i++) {
            pressR();
            if (i == 99)
                afterfirsthundred = residentkb();
        }
    }
    long atend = residentkb();
    printf("resident size after 100 switches %ld kB, after %d %ld kB\n", afterfirsthundred, switches, atend);
    EXPECT_EQ(loadedskin, switches % 2 ? "b" : "a");
#ifndef NOUGHTS_SANITIZED
    // One background left behind per switch would add 150 kB a switch.
    EXPECT_LT(atend - afterfirsthundred, 2048);
#endif
}
