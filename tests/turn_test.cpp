// The computer's turn: pacing of games between computers, the random
// computer's pick (also once its free-square list has run dry), the cursor
// after a computer move, and continuous computer play with its draw screen.
#include "ai/ai.h"
#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every pause the game asks for, in order, and whether a game was in
// progress at the time (the draw screen types only between games).
struct pause {
    Uint32 ms;
    bool ingame;
};
std::vector<pause> pauses;

// The draw screen waits for Start once it has typed its message.  A Start
// pushed before the main pass would be taken by the loop itself as the
// order to quit, so one is kept waiting in the queue while the screen types
// (and a screen shown when none was expected cannot hang the test).
void recordpause(Uint32 ms)
{
    pauses.push_back({ms, happening});
    SDL_Event pending;
    if (!happening && SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_JOYBUTTONDOWNMASK) == 0)
        pushpress(8);
}

std::vector<Uint32> gamepauses()
{
    std::vector<Uint32> ms;
    for (const pause &p : pauses)
        if (p.ingame)
            ms.push_back(p.ms);
    return ms;
}

int typingpauses()
{
    int n = 0;
    for (const pause &p : pauses)
        n += !p.ingame && p.ms == 100;
    return n;
}

std::vector<Uint32> countdown(Uint32 from, int n)
{
    std::vector<Uint32> ms;
    for (int i = 0; i < n; i++)
        ms.push_back(from - 10 * i);
    return ms;
}

int pieces()
{
    int n = 0;
    for (int cell : whatswhere)
        n += cell != 1;
    return n;
}

bool emptyboard()
{
    return pieces() == 0;
}

// The centre of the part of a square that a piece sprite (20x20 at the
// square's corner) leaves uncovered: highlight colour or background.
SDL_Color squareedge(int square)
{
    return pixel(screen, squares[square].x + 25, squares[square].y + 25);
}

void press(int button)
{
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = Uint8(button);
    e.jbutton.state = SDL_PRESSED;
    bool quit = false;
    handleevent(e, quit);
}

// One pass of the main loop.  With nothing queued and no computer to move
// the pass would block for the next event, which here never comes.
void pass(bool &quit)
{
    SDL_Event queued;
    if (!computertomove() && SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0) {
        ADD_FAILURE() << "no computer to move and nothing queued";
        return;
    }
    mainpass(quit);
}

// Chooses both player types with the setup buttons, as a player does, and
// leaves the first side selected.
void choosetypes(int first, int second)
{
    for (int i = 0; i < first; i++)
        press(0);
    press(2);
    for (int i = 0; i < second; i++)
        press(0);
    press(2);
    ASSERT_EQ(whoplayers[0], first);
    ASSERT_EQ(whoplayers[1], second);
    ASSERT_TRUE(whoseturn);
}

class TurnTest : public testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        pauses.clear();
        tinyskin("tiny");
        ASSERT_TRUE(loadskin("tiny"));
        fillcangoto();
        delayhook = recordpause;
    }
};

// ---------------------------------------------------------------- pacing

TEST_F(TurnTest, HumanAgainstComputerNeverPauses)
{
    choosetypes(0, 2);
    press(12);
    ASSERT_TRUE(happening);
    bool quit = false;
    for (int turn = 0; turn < 9 && happening; turn++) {
        int before = pieces();
        for (currentsqr = 0; whatswhere[currentsqr] != 1; currentsqr++) {
        }
        pushpress(13);
        pass(quit);
        // The computer answers in the same pass as the human's move.
        if (happening) {
            EXPECT_EQ(pieces(), before + 2);
        }
    }
    EXPECT_FALSE(happening);
    EXPECT_FALSE(quit);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(TurnTest, PauseShrinksMoveByMoveAndCarriesIntoTheNextGame)
{
    // Two searching computers always draw: nine moves, the last one ending
    // the game without a pause.
    choosetypes(2, 2);
    ASSERT_TRUE(aiall);
    press(12);
    for (int move = 1; move <= 9; move++) {
        computerturn();
        EXPECT_EQ(pieces(), move);
    }
    EXPECT_FALSE(happening);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(gamepauses(), countdown(1000, 8));
    EXPECT_EQ(pausetime, 920);

    press(12);
    for (int move = 1; move <= 9 && happening; move++)
        computerturn();
    EXPECT_EQ(gamepauses(), countdown(1000, 16));
    EXPECT_EQ(pausetime, 840);
}

TEST_F(TurnTest, PauseNeverGoesBelowNothing)
{
    struct {
        int pausetime;
        std::vector<Uint32> expected;
    } cases[] = {
        {10, {10}},
        {5, {5}},
        {0, {}},
        {30, {30, 20, 10}},
    };
    choosetypes(2, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pausetime);
        pauses.clear();
        pausetime = c.pausetime;
        press(12);
        for (int move = 0; move < 5; move++)
            computerturn();
        EXPECT_EQ(gamepauses(), c.expected);
        EXPECT_LE(pausetime, 0);
        while (happening)
            computerturn();
    }
}

TEST_F(TurnTest, HumanToMoveLeavesEverythingAlone)
{
    // The human moves first against a computer: the phase must neither
    // move, pause nor redraw the player panel.
    choosetypes(0, 1);
    press(12);
    SDL_Rect slots[] = {playerclip[3], playerclip[4]};
    for (SDL_Rect &slot : slots) {
        slot.w = playerclip[0].w;
        slot.h = playerclip[0].h;
        SDL_FillRect(screen, &slot, SDL_MapRGB(screen->format, 255, 0, 255));
    }
    computerturn();
    EXPECT_TRUE(emptyboard());
    EXPECT_TRUE(whoseturn);
    EXPECT_TRUE(pauses.empty());
    for (const SDL_Rect &slot : slots)
        EXPECT_TRUE(samecolour(pixel(screen, slot.x + 1, slot.y + 1), 255, 0, 255))
            << "panel redrawn at " << slot.x << "," << slot.y;
}

TEST_F(TurnTest, NothingHappensOutsideAGame)
{
    choosetypes(2, 2);
    computerturn();
    EXPECT_TRUE(emptyboard());
    EXPECT_FALSE(happening);
    EXPECT_TRUE(pauses.empty());
}

// ------------------------------------------------------- the computer's move

TEST_F(TurnTest, CursorStandsHighlightedOnTheSquarePlayed)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        whoplayers[0] = type;
        whoplayers[1] = 0;
        whoseturn = true;
        currentsqr = 0;
        startgame();
        computerturn();
        ASSERT_TRUE(happening);
        ASSERT_EQ(pieces(), 1);
        ASSERT_EQ(whatswhere[currentsqr], -1);
        for (int square = 0; square < 9; square++) {
            SDL_Color c = squareedge(square);
            if (square == currentsqr)
                EXPECT_TRUE(samecolour(c, 255, 0, 0)) << "square played " << square;
            else
                EXPECT_TRUE(samecolour(c, 40, 40, 40)) << "square " << square << " not plain";
        }
    }
}

TEST_F(TurnTest, UnknownPlayerTypeComplainsAndPlacesOnTheCursorSquare)
{
    struct {
        int mark;
        int type;
        bool cursortaken;
        const char *line;
    } cases[] = {
        {-1, 3, false, "Erm, something wrong here, value other then 1 or 2 for whoplayer[0]\n"},
        {0, -4, false, "Erm, something wrong here, value other then 1 or 2 for whoplayer[1]\n"},
        {0, 0, true, "Erm, something wrong here, value other then 1 or 2 for whoplayer[1]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        whoplayers[0] = whoplayers[1] = 0;
        startgame();
        whoseturn = c.mark == -1;
        whoplayers[c.mark + 1] = c.type;
        currentsqr = 6;
        if (c.cursortaken)
            whatswhere[6] = -1 - c.mark;
        int before = whatswhere[6];
        testing::internal::CaptureStdout();
        aiplayer(c.mark);
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(currentsqr, 6);
        if (c.cursortaken) {
            EXPECT_EQ(whatswhere[6], before);
            EXPECT_EQ(whoseturn, c.mark == -1) << "the turn passed on a refused move";
        } else {
            EXPECT_EQ(whatswhere[6], c.mark);
            EXPECT_EQ(pieces(), 1);
        }
    }
}

// The rand() value that the random computer draws when its seed is ticks.
int drawnat(Uint32 ticks)
{
    srand(ticks);
    return rand();
}

TEST_F(TurnTest, RandomComputerPlaysTheListEntryItsSeedSelects)
{
    // Shrinking lists of free squares, each a subset of an otherwise full
    // board.  The seed is the tick count at the pick; any tick within the
    // call may be it, so the square must match one of those.
    const std::vector<std::vector<int>> lists = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 4, 5, 7, 8}, {0, 3, 8}, {2, 6}, {5},
    };
    whoplayers[0] = 1;
    whoplayers[1] = 0;
    for (int round = 0; round < 200; round++) {
        const std::vector<int> &list = lists[round % lists.size()];
        SCOPED_TRACE(round);
        startgame();
        whoseturn = true;
        // A full board without a line, then the listed squares emptied.
        const int full[9] = {-1, 0, -1, -1, 0, 0, 0, -1, -1};
        for (int square = 0; square < 9; square++)
            whatswhere[square] = full[square];
        for (size_t i = 0; i < list.size(); i++) {
            aisqrs[i] = list[i];
            whatswhere[list[i]] = 1;
        }
        // Beyond the list: taken squares, never to be played.
        int taken = 0;
        while (taken < 8 && whatswhere[taken] == 1)
            taken++;
        for (size_t i = list.size(); i < 9; i++)
            aisqrs[i] = taken;
        sqrsleft = int(list.size()) - 1;
        // A pick without a fresh seed would follow this one.
        srand(1);

        Uint32 from = SDL_GetTicks();
        aiplayer(-1);
        Uint32 to = SDL_GetTicks();

        bool seen = false;
        for (Uint32 t = from; t <= to && !seen; t++)
            seen = currentsqr == list[drawnat(t) % list.size()];
        EXPECT_TRUE(seen) << "played " << currentsqr;
        EXPECT_EQ(whatswhere[currentsqr], -1);
    }
}

TEST_F(TurnTest, RandomComputerStillPlaysAnEmptySquareWhenItsListHasRunDry)
{
    // Clearing the board mid-game leaves the free-square list shorter than
    // the empty squares.  After two clears, four moves apart, the list runs
    // out while the board is nearly empty, and no side can have a line
    // before the random computers are well past that point.
    choosetypes(1, 1);
    pausetime = 0;
    press(12);
    for (int clear = 0; clear < 2; clear++) {
        for (int move = 0; move < 4; move++)
            computerturn();
        ASSERT_TRUE(happening);
        press(14);
        ASSERT_TRUE(emptyboard());
    }
    ASSERT_EQ(sqrsleft, 0);

    int drymoves = 0;
    for (int move = 0; move < 9 && happening; move++) {
        drymoves += sqrsleft < 0;
        int before = pieces();
        bool side = whoseturn;
        testing::internal::CaptureStdout();
        computerturn();
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Somehow managed"), std::string::npos) << "played a taken square";
        EXPECT_EQ(pieces(), before + 1);
        if (happening) {
            EXPECT_EQ(whatswhere[currentsqr], side ? -1 : 0);
        }
    }
    EXPECT_GE(drymoves, 3);
    EXPECT_FALSE(happening) << "the game did not come to an end";
}

// ------------------------------------------------------ continuous play

TEST_F(TurnTest, ContinuousPlayRunsGamesBackToBackAndShowsTheDrawScreen)
{
    choosetypes(2, 2);
    bool quit = false;
    pushpress(10);
    pass(quit);
    EXPECT_TRUE(aionly);
    EXPECT_TRUE(happening);
    EXPECT_EQ(pieces(), 1) << "L starts the game and its first move in one pass";

    for (int move = 2; move <= 8; move++) {
        pass(quit);
        ASSERT_EQ(pieces(), move);
    }
    EXPECT_EQ(typingpauses(), 0);

    // The drawn final move: draw screen, then the next game at once.
    pass(quit);
    EXPECT_EQ(typingpauses(), 76);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(pausetime, 1000);
    EXPECT_TRUE(happening);
    EXPECT_TRUE(emptyboard());
    EXPECT_TRUE(aionly);
    EXPECT_FALSE(quit) << "the Start for the draw screen reached the main loop";
    EXPECT_EQ(gamepauses(), countdown(1000, 8));

    // The restored pause paces the next game from the top.
    pass(quit);
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(gamepauses().back(), 1000u);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(TurnTest, DrawScreenOnlyWhenTheTallyStandsAtOne)
{
    // A final move by a random computer with one free square left, in
    // continuous play, with the draw tally as it stood before.
    enum ending { drawn, won };
    struct {
        int drawsbefore;
        ending end;
        bool screen;
        int drawsafter;
    } cases[] = {
        {0, drawn, true, 0},
        {1, won, true, 0},
        {1, drawn, false, 2},
        {2, drawn, false, 3},
        {0, won, false, 0},
    };
    choosetypes(1, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "draws " << c.drawsbefore << (c.end == won ? " won" : " drawn"));
        pauses.clear();
        aionly = true;
        draws = c.drawsbefore;
        xwins = owins = 0;
        pausetime = 500;
        startgame();
        whoseturn = true;
        // -1 0 -1 / -1 0 0 / 0 -1 .  : -1 on square 8 draws.
        // -1 -1 . / 0 0 . / . . .    : -1 on square 2 wins.
        const int drawnboard[9] = {-1, 0, -1, -1, 0, 0, 0, -1, 1};
        const int wonboard[9] = {-1, -1, 1, 0, 0, 1, 1, 1, 1};
        for (int i = 0; i < 9; i++)
            whatswhere[i] = c.end == drawn ? drawnboard[i] : wonboard[i];
        aisqrs[0] = c.end == drawn ? 8 : 2;
        sqrsleft = 0;

        computerturn();
        EXPECT_EQ(owins, c.end == won ? 1 : 0);
        EXPECT_EQ(typingpauses(), c.screen ? 76 : 0);
        EXPECT_EQ(draws, c.drawsafter);
        EXPECT_EQ(pausetime, c.screen ? 1000 : 500);
        EXPECT_TRUE(gamepauses().empty()) << "paused after the final move";
        EXPECT_TRUE(happening) << "no next game";
        EXPECT_TRUE(emptyboard());
    }
}

TEST_F(TurnTest, WithoutTheScreenThePauseCarriesIntoTheNextGame)
{
    choosetypes(2, 2);
    draws = 2;
    bool quit = false;
    pushpress(10);
    pass(quit);
    for (int move = 2; move <= 9; move++)
        pass(quit);
    EXPECT_EQ(draws, 3);
    EXPECT_TRUE(happening);
    EXPECT_TRUE(emptyboard());
    pass(quit);
    EXPECT_EQ(typingpauses(), 0);
    EXPECT_EQ(gamepauses(), countdown(1000, 9));
}

TEST_F(TurnTest, LDuringAGameEndsContinuousPlayAfterThatGame)
{
    choosetypes(2, 1);
    draws = 2;
    bool quit = false;
    pushpress(10);
    pass(quit);
    pass(quit);
    pass(quit);
    ASSERT_EQ(pieces(), 3);

    pushpress(10);
    pass(quit);
    EXPECT_FALSE(aionly);
    EXPECT_TRUE(happening) << "the game in progress plays on";
    EXPECT_EQ(pieces(), 4);

    for (int n = 0; n < 9 && happening; n++)
        pass(quit);
    EXPECT_FALSE(happening) << "a next game was started";
    EXPECT_FALSE(emptyboard());
    EXPECT_FALSE(quit);
}

TEST_F(TurnTest, LWithAHumanSideStartsNothing)
{
    choosetypes(2, 0);
    bool quit = false;
    pushpress(10);
    pass(quit);
    EXPECT_FALSE(aionly);
    EXPECT_FALSE(happening);
    EXPECT_TRUE(pauses.empty());
}

} // namespace
