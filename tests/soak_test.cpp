// soak_test.cpp -- thousands of games of continuous computer play, headless
#include "ai/ai.h"
#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

#if defined(NOUGHTS_SANITIZED) || defined(NOUGHTS_EMULATED)
// The sanitizers run every check many times slower, and hold freed memory
// back on purpose; an instruction-set emulator runs each game some ten times
// slower.  There the run is shorter, to show continuous play going on in
// that build: the same code's resident size is measured in the native
// passes, and LeakSanitizer tells of leaks.
const bool measurememory = false;
#else
const bool measurememory = true;
#endif

int gamesperpair()
{
    if (!measurememory)
        return 100;
    // On sdl12-compat (SDL 1.2 over SDL 2, which reports 1.2.50 or later)
    // each game costs nearly twice as much, in SDL 2's drawing.  The game's
    // own memory is measured over ten thousand games on classic SDL 1.2; a
    // quarter of them on sdl12-compat still shows a leak of a kilobyte a
    // game, and wins well over a thousand.
    return SDL_Linked_Version()->patch >= 50 ? 625 : 2500;
}

// The message screen types with a pause after each character and then waits
// for Start; answering every pause with a Start press lets it go on at once.
void pressstart(Uint32)
{
    pushpress(8);
}

bool boardempty()
{
    for (int cell : whatswhere)
        if (cell != 1)
            return false;
    return true;
}

void drainqueue()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Plays games of continuous computer play between the two types until
// count more games have begun; returns the lowest pause seen.
int playgames(int count)
{
    int lowest = pausetime;
    for (int started = 0; started < count;) {
        drainqueue();
        computerturn();
        if (!happening) {
            ADD_FAILURE() << "continuous play stopped";
            break;
        }
        if (boardempty())
            started++;
        lowest = std::min(lowest, pausetime);
    }
    return lowest;
}

}  // namespace

TEST(Soak, TenThousandGamesOfContinuousPlayKeepMemoryFlat)
{
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    fillcangoto();
    delayhook = pressstart;
    const int pairs[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    long afterfirsthundred = 0, atend = 0;
    int lowest = pausetime;
    {
        QuietStdout quiet;
        for (int p = 0; p < 4; p++) {
            whoplayers[0] = pairs[p][0];
            whoplayers[1] = pairs[p][1];
            aiall = true;
            aionly = true;
            startgame();
            if (p == 0) {
                lowest = std::min(lowest, playgames(100));
                afterfirsthundred = residentkb();
                lowest = std::min(lowest, playgames(gamesperpair() - 100));
            } else {
                lowest = std::min(lowest, playgames(gamesperpair()));
            }
            aionly = false;
            while (happening)
                computerturn();
        }
        atend = residentkb();
    }

    EXPECT_GE(lowest, 0);
    printf("resident size after the first hundred games %ld kB, at the end %ld kB\n", afterfirsthundred, atend);
    if (!measurememory)
        return;
    EXPECT_GT(xwins + owins, 1000) << "random play should have won over a thousand games";
    // A game that leaked even one small surface would add megabytes here.
    EXPECT_LT(atend - afterfirsthundred, 2048) << "resident size grew from " << afterfirsthundred
                                                << " kB to " << atend << " kB";
}

TEST(Soak, TalliesPastAThousandAreDrawnInFull)
{
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    xwins = 1234;
    owins = 5;
    draws = 99999;
    updatescore(false);

    // Each figure is drawn as wide as its text; a four-digit tally reaches
    // further right than a three-digit one would.
    int fourdigits = 0, threedigits = 0, h = 0;
    TTF_SizeText(font, "1234", &fourdigits, &h);
    TTF_SizeText(font, "123", &threedigits, &h);
    ASSERT_GT(fourdigits, threedigits);
    bool textbeyondthree = false;
    for (int x = xscorepos.x + threedigits + 1; x < xscorepos.x + fourdigits; x++)
        for (int y = xscorepos.y; y < xscorepos.y + h && y < 240; y++)
            if (samecolour(pixel(screen, x, y), 255, 255, 255, 8))
                textbeyondthree = true;
    EXPECT_TRUE(textbeyondthree);
}
