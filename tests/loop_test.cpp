// The main loop: pad presses dispatched by mode, the panel redrawn after every
// event, and the end of the loop.  Presses are queued before each pass, since
// a pass with no computer to move waits for the next event.
#include "ai/ai.h"
#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int E = 1;
constexpr int M = -1;
constexpr int Z = 0;

enum Button {
    UP = 0, LEFT = 2, DOWN = 4, RIGHT = 6, START = 8, SELECT = 9, L = 10,
    A = 12, B = 13, X = 14, Y = 15, CLICK = 18,
};

const int sqx[9] = {100, 140, 180, 100, 140, 180, 100, 140, 180};
const int sqy[9] = {40, 40, 40, 80, 80, 80, 120, 120, 120};

const SDL_Color TEXT = {255, 255, 255, 0};
const SDL_Color BGCOLOUR = {0, 0, 128, 0};
const SDL_Color BGIMAGE = {40, 40, 40, 0};
const SDL_Color HIGHLIGHT = {0, 128, 0, 0};
const SDL_Color GREEN = {0, 255, 0, 0};
const SDL_Color LABEL[3] = {{255, 255, 0, 0}, {0, 255, 255, 0}, {255, 128, 0, 0}};

bool is(SDL_Color c, SDL_Color want) { return samecolour(c, want.r, want.g, want.b); }

SDL_Color squarecolour(int square) { return pixel(screen, sqx[square] + 25, sqy[square] + 25); }

// The figure text at (x, y) exactly as the font renders it over the
// background colour.
void expectfigure(int x, int y, const char *text)
{
    SCOPED_TRACE(std::string("figure ") + text);
    SDL_Surface *rendered = TTF_RenderText_Solid(font, text, TEXT);
    ASSERT_NE(rendered, nullptr);
    int wrong = 0;
    SDL_LockSurface(rendered);
    for (int j = 0; j < rendered->h; j++)
        for (int i = 0; i < rendered->w; i++) {
            bool glyph = ((Uint8 *)rendered->pixels)[j * rendered->pitch + i] != 0;
            if (!is(pixel(screen, x + i, y + j), glyph ? TEXT : BGCOLOUR))
                wrong++;
        }
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    EXPECT_EQ(wrong, 0);
}

// Slot 3 at (10,10), slot 4 at (250,10): the left of a slot shows the type's
// label, its right third what lies beneath (highlight for the side to move).
void expectpanel(bool turn, int p0, int p1)
{
    SCOPED_TRACE(testing::Message() << "panel: turn " << turn << " types " << p0 << "," << p1);
    const int slotx[2] = {10, 250};
    const int types[2] = {p0, p1};
    for (int side = 0; side < 2; side++) {
        bool moving = side == (turn ? 0 : 1);
        EXPECT_TRUE(is(pixel(screen, slotx[side] + 5, 15), LABEL[types[side]])) << "side " << side;
        EXPECT_TRUE(is(pixel(screen, slotx[side] + 50, 15), moving ? HIGHLIGHT : BGIMAGE)) << "side " << side;
    }
}

void nodelay(Uint32) {}

void press(std::initializer_list<int> buttons)
{
    for (int b : buttons)
        pushpress(b);
}

// Presses that take the cursor from one square to another (right and down
// wrap round the board).
void moveto(int from, int to)
{
    for (int i = 0; i < (to % 3 - from % 3 + 3) % 3; i++)
        pushpress(RIGHT);
    for (int i = 0; i < (to / 3 - from / 3 + 3) % 3; i++)
        pushpress(DOWN);
}

class Loop : public ::testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        tinyskin("tiny");
        paintimage("skins/tiny/players.bmp", {40, 0, 20, 45}, 255, 0, 255);
        ASSERT_TRUE(loadskin("tiny"));
        fillcangoto();
        clearscreen();
        showplayers(true);
        delayhook = nodelay;
    }

    // Runs one pass over what has been queued and returns what it printed.
    std::string pass()
    {
        testing::internal::CaptureStdout();
        mainpass(quit);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Queues a new game and the presses that play the squares in order from
    // the present cursor square, alternating the two place buttons.
    void queuegame(const std::vector<int> &squares)
    {
        pushpress(A);
        int at = currentsqr;
        bool clickturn = false;
        for (int square : squares) {
            moveto(at, square);
            pushpress(clickturn ? CLICK : B);
            clickturn = !clickturn;
            at = square;
        }
    }

    bool quit = false;
};

TEST_F(Loop, TwoHumansPlayAWinAndThenADraw)
{
    queuegame({4, 1, 0, 2, 8});
    pass();
    EXPECT_FALSE(quit);
    EXPECT_FALSE(happening);
    EXPECT_EQ(owins, 1);
    EXPECT_EQ(xwins, 0);
    EXPECT_EQ(draws, 0);
    const int won[9] = {M, Z, Z, E, M, E, E, E, M};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], won[i]) << "square " << i;
    EXPECT_EQ(currentsqr, 8);
    EXPECT_TRUE(whoseturn);
    // The falling diagonal's image lies over the board.
    EXPECT_TRUE(samecolour(pixel(screen, 165, 105), 255, 255, 255));
    expectfigure(60, 200, "1");
    expectpanel(true, 0, 0);

    // The side that won opens the next game, from the last square played.
    queuegame({0, 1, 2, 4, 3, 5, 7, 6, 8});
    pass();
    EXPECT_FALSE(happening);
    EXPECT_EQ(owins, 1);
    EXPECT_EQ(xwins, 0);
    EXPECT_EQ(draws, 1);
    const int drawn[9] = {M, Z, M, M, Z, Z, Z, M, M};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], drawn[i]) << "square " << i;
    expectfigure(110, 200, "1");
    // Nothing is drawn over a drawn board: the last square keeps its highlight.
    EXPECT_TRUE(samecolour(squarecolour(8), 255, 0, 0));
}

TEST_F(Loop, SetupUpAndDownCycleTheSelectedSidesType)
{
    struct Case {
        int p0, p1;
        bool turn, aiall;
        std::vector<int> buttons;
        int e0, e1;
        bool eaiall;
    } cases[] = {
        {0, 0, true, false, {UP}, 1, 0, false},
        {0, 0, true, false, {UP, UP}, 2, 0, false},
        {0, 0, true, false, {UP, UP, UP}, 0, 0, false},
        {0, 0, true, false, {DOWN}, 2, 0, false},
        {0, 0, true, false, {DOWN, DOWN}, 1, 0, false},
        {0, 0, true, false, {DOWN, DOWN, DOWN}, 0, 0, false},
        {0, 2, true, false, {UP}, 1, 2, true},
        {1, 2, true, true, {DOWN}, 0, 2, false},
        {2, 0, false, false, {UP}, 2, 1, true},
        {2, 1, false, true, {DOWN}, 2, 0, false},
        {2, 2, false, true, {DOWN, DOWN}, 2, 0, false},
        // Only up and down look at the types again.
        {1, 1, true, false, {LEFT}, 1, 1, false},
        {0, 0, true, true, {RIGHT, X, SELECT}, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "types " << c.p0 << "," << c.p1 << " turn " << c.turn
                                        << " first button " << c.buttons[0]);
        happening = false;
        whoplayers[0] = c.p0;
        whoplayers[1] = c.p1;
        whoseturn = c.turn;
        aiall = c.aiall;
        for (int b : c.buttons)
            pushpress(b);
        pass();
        EXPECT_FALSE(happening);
        EXPECT_EQ(whoplayers[0], c.e0);
        EXPECT_EQ(whoplayers[1], c.e1);
        EXPECT_EQ(aiall, c.eaiall);
        expectpanel(whoseturn, c.e0, c.e1);
    }
}

TEST_F(Loop, SetupLeftAndRightSelectTheOtherSide)
{
    struct Case {
        std::vector<int> buttons;
        bool turn;
    } cases[] = {
        {{LEFT}, false}, {{RIGHT}, false}, {{LEFT, LEFT}, true}, {{LEFT, RIGHT}, true}, {{RIGHT, RIGHT, LEFT}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons.size() << " presses, first " << c.buttons[0]);
        whoseturn = true;
        whoplayers[0] = 2;
        whoplayers[1] = 1;
        for (int b : c.buttons)
            pushpress(b);
        pass();
        EXPECT_EQ(whoseturn, c.turn);
        EXPECT_EQ(whoplayers[0], 2);
        EXPECT_EQ(whoplayers[1], 1);
        EXPECT_FALSE(happening);
        expectpanel(c.turn, 2, 1);
    }
    // The selected side is the one that moves first.
    whoseturn = false;
    whoplayers[0] = whoplayers[1] = 0;
    press({A, B});
    pass();
    EXPECT_EQ(whatswhere[4], Z);
}

TEST_F(Loop, LStartsContinuousPlayOnlyBetweenComputers)
{
    struct Case {
        int p0, p1;
    } humans[] = {{0, 0}, {1, 0}, {0, 2}};
    for (const Case &c : humans) {
        SCOPED_TRACE(testing::Message() << "types " << c.p0 << "," << c.p1);
        whoplayers[0] = c.p0;
        whoplayers[1] = c.p1;
        whatswhere[2] = M;
        pushpress(L);
        pass();
        EXPECT_FALSE(happening);
        EXPECT_FALSE(aionly);
        EXPECT_EQ(whatswhere[2], M);
    }

    // Between computers a computer is to move as soon as the game starts, so
    // the press is handed over on its own, without the computer's turn.
    whoplayers[0] = 1;
    whoplayers[1] = 2;
    whoseturn = false;
    currentsqr = 6;
    SDL_Event press = {};
    press.type = SDL_JOYBUTTONDOWN;
    press.jbutton.type = SDL_JOYBUTTONDOWN;
    press.jbutton.button = L;
    handleevent(press, quit);
    EXPECT_TRUE(aionly);
    EXPECT_TRUE(happening);
    EXPECT_FALSE(quit);
    EXPECT_EQ(whatswhere[2], E);
    EXPECT_EQ(sqrsleft, 8);
    EXPECT_TRUE(is(squarecolour(6), GREEN));
    expectpanel(false, 1, 2);

    // In play mode L turns continuous play off and the game goes on.
    handleevent(press, quit);
    EXPECT_FALSE(aionly);
    EXPECT_TRUE(happening);
}

TEST_F(Loop, AInPlayModeChangesNothing)
{
    press({A, B, RIGHT, B, UP});
    pass();
    ASSERT_TRUE(happening);
    ASSERT_EQ(whatswhere[4], M);
    ASSERT_EQ(whatswhere[5], Z);
    std::vector<Uint8> before = snapshot();
    pushpress(A);
    EXPECT_EQ(pass(), "");
    EXPECT_TRUE(happening);
    EXPECT_TRUE(whoseturn);
    EXPECT_EQ(currentsqr, 2);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], i == 4 ? M : i == 5 ? Z : E) << "square " << i;
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Loop, PlaceButtonsInSetupModePrintTheRefusal)
{
    whatswhere[3] = Z;
    std::vector<Uint8> before = snapshot();
    press({B, CLICK});
    EXPECT_EQ(pass(), "Somehow managed to pick a used square!\nSomehow managed to pick a used square!\n");
    EXPECT_FALSE(happening);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], i == 3 ? Z : E) << "square " << i;
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Loop, XInPlayModeClearsTheBoardAndPutsTheCursorOnTheCentre)
{
    press({A, B, DOWN, CLICK, DOWN, B, RIGHT});
    pass();
    ASSERT_TRUE(happening);
    ASSERT_EQ(currentsqr, 2);
    ASSERT_FALSE(whoseturn);
    pushpress(X);
    pass();
    EXPECT_TRUE(happening);
    EXPECT_FALSE(whoseturn);
    EXPECT_EQ(currentsqr, 4);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(whatswhere[i], E) << "square " << i;
    EXPECT_TRUE(is(squarecolour(4), GREEN));
    EXPECT_TRUE(is(squarecolour(2), BGIMAGE));
    EXPECT_TRUE(is(squarecolour(7), BGIMAGE));
    expectpanel(false, 0, 0);

    // Play goes on with the side that was to move.
    pushpress(B);
    pass();
    EXPECT_EQ(whatswhere[4], Z);
    EXPECT_TRUE(whoseturn);
}

TEST_F(Loop, XLeavesTheCursorAloneInSetupModeAndInContinuousPlay)
{
    struct Case {
        const char *name;
        bool happening, aionly;
    } cases[] = {{"setup mode", false, false}, {"continuous play", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        happening = c.happening;
        aionly = c.aionly;
        whatswhere[0] = M;
        whatswhere[6] = Z;
        currentsqr = 6;
        presentcursor(6, false);
        pushpress(X);
        pass();
        EXPECT_EQ(currentsqr, 6);
        EXPECT_EQ(happening, c.happening);
        for (int i = 0; i < 9; i++) {
            EXPECT_EQ(whatswhere[i], E) << "square " << i;
            EXPECT_TRUE(is(squarecolour(i), BGIMAGE)) << "square " << i;
            EXPECT_TRUE(is(pixel(screen, sqx[i] + 5, sqy[i] + 5), BGIMAGE)) << "square " << i;
        }
    }
}

TEST_F(Loop, YZeroesTheTalliesOnScreenMidGame)
{
    xwins = 3, owins = 15, draws = 2;
    press({A, B});
    pass();
    expectfigure(60, 200, "15");
    pushpress(Y);
    pass();
    EXPECT_EQ(xwins, 0);
    EXPECT_EQ(owins, 0);
    EXPECT_EQ(draws, 0);
    expectfigure(10, 200, "0");
    expectfigure(60, 200, "0");
    expectfigure(110, 200, "0");
    EXPECT_TRUE(happening);
    EXPECT_EQ(whatswhere[4], M);
    EXPECT_FALSE(whoseturn);
}

TEST_F(Loop, ButtonsWithoutAMeaningPrintTheirNumber)
{
    // R (11) changes the skin in setup mode and has a line only in a game.
    const int buttons[] = {1, 3, 5, 7, 9, 11, 16, 17, 19, 20, 200, 255};
    for (bool play : {false, true}) {
        SCOPED_TRACE(play ? "play mode" : "setup mode");
        happening = play;
        std::string expect;
        for (int b : buttons) {
            if (b == 11 && !play)
                continue;
            pushpress(b);
            expect += "The " + std::to_string(b) + " key was pressed!\n-----------\n";
        }
        EXPECT_EQ(pass(), expect);
        EXPECT_EQ(happening, play);
        EXPECT_EQ(currentsqr, 4);
        EXPECT_FALSE(quit);
    }
}

TEST_F(Loop, EventsQueuedBehindStartAreStillDispatched)
{
    press({START, SELECT, Y, START});
    xwins = 4;
    EXPECT_EQ(pass(), "User pressed Start, exiting\n"
                      "The 9 key was pressed!\n-----------\n"
                      "User pressed Start, exiting\n");
    EXPECT_TRUE(quit);
    EXPECT_EQ(xwins, 0);
}

// Once Start or a quit event is seen the computer makes no further move:
// the pass that saw it ends without the computer's turn, and a request to
// quit that arrives after the queue was drained stops the turn as well.
TEST_F(Loop, NoComputerMoveOnceQuitIsSeen)
{
    struct Case {
        const char *what;
        void (*queue)();
    };
    const Case cases[] = {
        {"Start", [] { pushpress(START); }},
        {"a quit event", [] { pushquit(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        whoplayers[0] = 1;
        whoseturn = true;
        quit = false;
        startgame();
        c.queue();
        pass();
        EXPECT_TRUE(quit);
        int placed = 0;
        for (int cell : whatswhere)
            placed += cell != E;
        EXPECT_EQ(placed, 0);
        EXPECT_TRUE(whoseturn);
    }
    pushquit();
    computerturn();
    for (int cell : whatswhere)
        EXPECT_EQ(cell, E);
}

void (*gamedelay)(Uint32) = nullptr;

// A quit request that arrives as the pause begins, and then the game's own
// delay.
void quitduringpause(Uint32 ms)
{
    pushquit();
    gamedelay(ms);
}

// The pause between two computers' moves sleeps its whole time when nothing
// asks to quit, and ends when a request to quit comes; the game then makes
// no further move.  Two searching computers' pauses start at a second.
TEST(Quit, ThePauseBetweenComputersEndsWhenAQuitEventComes)
{
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    fillcangoto();
    gamedelay = delayhook;
    Uint32 before = SDL_GetTicks();
    wait(200);
    EXPECT_GE(SDL_GetTicks() - before, 200u);

    delayhook = quitduringpause;
    whoplayers[0] = whoplayers[1] = 2;
    aiall = true;
    startgame();
    ASSERT_EQ(pausetime, 1000);
    // A pause of a minute: one that goes on after the quit event takes all
    // of it, far more than any busy machine adds to one that ends at once.
    pausetime = 60000;
    before = SDL_GetTicks();
    bool quit = false;
    mainpass(quit);
    Uint32 took = SDL_GetTicks() - before;
    EXPECT_LT(took, 30000u) << "the pause went on after the quit event";
    EXPECT_FALSE(quit);
    // The next pass takes the quit event and ends without a move.
    mainpass(quit);
    EXPECT_TRUE(quit);
    int placed = 0;
    for (int cell : whatswhere)
        placed += cell != E;
    EXPECT_EQ(placed, 1);
}

TEST_F(Loop, PassWithAComputerToMoveDoesNotWaitForAnEvent)
{
    whoplayers[1] = 2;
    whoseturn = false;
    startgame();
    pass();
    int placed = 0;
    for (int cell : whatswhere)
        placed += cell == Z;
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(whoseturn);
    EXPECT_FALSE(quit);
}

TEST_F(Loop, QuitEventEndsTheLoopSilently)
{
    pushquit();
    pushpress(LEFT);
    EXPECT_EQ(pass(), "");
    EXPECT_TRUE(quit);
    // The press behind it was still handled, with its panel redraw.
    EXPECT_FALSE(whoseturn);
    expectpanel(false, 0, 0);
}

TEST_F(Loop, MainloopReturnsAfterStart)
{
    press({SELECT, LEFT, START});
    testing::internal::CaptureStdout();
    mainloop();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The 9 key was pressed!\n-----------\nUser pressed Start, exiting\n");
    EXPECT_FALSE(whoseturn);
}

// A clock that moves only when a wait says how long it slept, and the
// waits the loop asked for: at what time, for how long, for what.
struct AskedWait {
    Uint32 at;
    long ms;
    Uint32 mask;
    bool operator==(const AskedWait &o) const { return at == o.at && ms == o.ms && mask == o.mask; }
};
std::ostream &operator<<(std::ostream &out, const AskedWait &w)
{
    return out << "{at " << w.at << ", " << w.ms << " ms, mask " << w.mask << "}";
}
Uint32 fakenow = 0;
std::vector<AskedWait> asked;
Uint32 fakeclock() { return fakenow; }

// Sleeps the whole time asked, except the first wait, woken 40 ms in (a
// key that stands for nothing, the mouse); a wait with no limit ends with
// a press of Select.
InputWaitResult recordwait(long ms, Uint32 mask)
{
    asked.push_back({fakenow, ms, mask});
    if (ms < 0) {
        pushpress(SELECT);
        return INPUT_WOKEN;
    }
    if (asked.size() == 1 && ms > 40) {
        fakenow += 40;
        return INPUT_WOKEN;
    }
    fakenow += Uint32(ms);
    return INPUT_TIMEDOUT;
}

// After a video mode is set the screen is presented again 100 ms later,
// then after gaps twice as long each time up to 3.2 s: each is the time
// limit of the wait for the pad, which after the last has none.
TEST_F(Loop, TheRepaintsAfterTheOpeningScreenAreTheWaitsTimeLimits)
{
    fakenow = 5000;
    asked.clear();
    clockhook = fakeclock;
    waithook = recordwait;
    repaintsoon();
    EXPECT_EQ(pass(), "The 9 key was pressed!\n-----------\n");
    const Uint32 all = SDL_ALLEVENTS;
    const std::vector<AskedWait> schedule = {
        {5000, 100, all}, {5040, 60, all}, {5100, 200, all}, {5300, 400, all}, {5700, 800, all},
        {6500, 1600, all}, {8100, 3200, all}, {11300, -1, all},
    };
    EXPECT_EQ(asked, schedule);
    // Nothing more is due: the next pass waits with no limit at once.
    asked.clear();
    pass();
    EXPECT_EQ(asked, std::vector<AskedWait>({{11300, -1, all}}));
}

// The pause between two computers' moves ends for a quit alone (a press
// waits for the next pass), woken or not, after its whole time.
TEST(Pause, ThePauseIsAWaitForAQuitForWhatIsLeftOfItsTime)
{
    startvideo();
    fakenow = 0;
    asked.clear();
    clockhook = fakeclock;
    waithook = recordwait;
    pushpress(SELECT);
    wait(1000);
    const Uint32 quitmask = SDL_QUITMASK;
    EXPECT_EQ(asked, std::vector<AskedWait>({{0, 1000, quitmask}, {40, 960, quitmask}}));
    EXPECT_EQ(fakenow, 1000u);
}

TEST_F(Loop, ReleaseEventStillRedrawsThePanel)
{
    expectpanel(true, 0, 0);
    whoseturn = false;
    whoplayers[0] = 2;
    pushrelease(UP);
    EXPECT_EQ(pass(), "");
    // The release of up cycles nothing, but the panel shows the change.
    EXPECT_EQ(whoplayers[0], 2);
    EXPECT_FALSE(happening);
    expectpanel(false, 2, 0);
}

} // namespace
