// The rules: tallies, placing pieces, the free-square list, game starts and
// the result check with its win line.
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using board = std::array<int, 9>;

constexpr int E = 1;   // empty
constexpr int M = -1;  // the mark counted in owins
constexpr int Z = 0;   // the mark counted in xwins

// Square corners of the tiny skin; squares are 30x30.
const int sqx[9] = {100, 140, 180, 100, 140, 180, 100, 140, 180};
const int sqy[9] = {40, 40, 40, 80, 80, 80, 120, 120, 120};

// The diagonal images get colours of their own so that a test can tell
// which one was drawn; the row and column images stay white.
const SDL_Color RISING = {255, 255, 0, 0};  // diag1, over 2-4-6
const SDL_Color FALLING = {0, 255, 255, 0}; // diag2, over 0-4-8

bool is(SDL_Color c, SDL_Color want) { return samecolour(c, want.r, want.g, want.b); }
bool white(SDL_Color c) { return samecolour(c, 255, 255, 255); }

void setboard(const board &b)
{
    for (int i = 0; i < 9; i++)
        whatswhere[i] = b[i];
}

std::string show(const board &b)
{
    std::string s;
    for (int i = 0; i < 9; i++) {
        s += b[i] == E ? '.' : b[i] == M ? 'M' : 'Z';
        if (i % 3 == 2 && i < 8)
            s += '/';
    }
    return s;
}

class Rules : public ::testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        lines = tinyskin("tiny");
        solidimage("skins/tiny/diag1.bmp", 120, 120, RISING.r, RISING.g, RISING.b);
        solidimage("skins/tiny/diag2.bmp", 120, 120, FALLING.r, FALLING.g, FALLING.b);
        adjustskin();
        ASSERT_TRUE(loadskin("tiny"));
        fillcangoto();
        clearscreen();
    }
    virtual void adjustskin() {}

    // Plays the squares in order through placepiece, as the pad's place
    // button does.
    void play(const std::vector<int> &moves)
    {
        for (int square : moves) {
            currentsqr = square;
            placepiece();
        }
    }

    std::vector<std::string> lines;
};

// ---- setwin ----

TEST_F(Rules, SetwinCountsByResultCodeAndIgnoresOtherValues)
{
    struct Case {
        int result, x, o, d;
    } cases[] = {
        {0, 1, 0, 0}, {-1, 0, 1, 0}, {2, 0, 0, 1},
        {1, 0, 0, 0}, {3, 0, 0, 0}, {-2, 0, 0, 0}, {100, 0, 0, 0}, {-100, 0, 0, 0},
    };
    for (const Case &c : cases) {
        xwins = owins = draws = 7;
        setwin(c.result);
        EXPECT_EQ(xwins, 7 + c.x) << "result " << c.result;
        EXPECT_EQ(owins, 7 + c.o) << "result " << c.result;
        EXPECT_EQ(draws, 7 + c.d) << "result " << c.result;
    }
}

// ---- checkwin ----

enum Kind { NONE, ROW, COLUMN, FALL, RISE };

struct WinCase {
    const char *name;
    board cells;
    bool over;
    int x, o, d;
    Kind kind;    // the line image that must be on screen afterwards
    int linesqr;  // the row's first or column's top square of that image
};

// Checks the image of a row or column by the pixel at its top-left corner
// and the pixel just outside it; diagonals by their own colour.
void expectline(Kind kind, int square, const char *name)
{
    switch (kind) {
    case ROW: {
        int x = sqx[square], y = sqy[square] + 15;
        EXPECT_TRUE(white(pixel(screen, x, y))) << name;
        EXPECT_TRUE(white(pixel(screen, x + 119, y + 3))) << name;
        EXPECT_FALSE(white(pixel(screen, x + 25, y - 1))) << name;
        break;
    }
    case COLUMN: {
        int x = sqx[square] + 15, y = sqy[square];
        EXPECT_TRUE(white(pixel(screen, x, y))) << name;
        EXPECT_TRUE(white(pixel(screen, x + 3, y + 119))) << name;
        EXPECT_FALSE(white(pixel(screen, x - 1, y + 25))) << name;
        break;
    }
    case FALL:
        EXPECT_TRUE(is(pixel(screen, 100, 40), FALLING)) << name;
        EXPECT_TRUE(is(pixel(screen, 219, 159), FALLING)) << name;
        break;
    case RISE:
        EXPECT_TRUE(is(pixel(screen, 100, 40), RISING)) << name;
        EXPECT_TRUE(is(pixel(screen, 219, 159), RISING)) << name;
        break;
    case NONE:
        break;
    }
}

std::vector<WinCase> wincases()
{
    std::vector<WinCase> cases;
    struct L {
        const char *name;
        int a, b, c;
        Kind kind;
    } eight[] = {
        {"row 0-1-2", 0, 1, 2, ROW},    {"row 3-4-5", 3, 4, 5, ROW},    {"row 6-7-8", 6, 7, 8, ROW},
        {"column 0-3-6", 0, 3, 6, COLUMN}, {"column 1-4-7", 1, 4, 7, COLUMN}, {"column 2-5-8", 2, 5, 8, COLUMN},
        {"diagonal 0-4-8", 0, 4, 8, FALL}, {"diagonal 2-4-6", 2, 4, 6, RISE},
    };
    for (const L &l : eight) {
        for (int mark : {M, Z}) {
            board b = {E, E, E, E, E, E, E, E, E};
            b[l.a] = b[l.b] = b[l.c] = mark;
            // One opposing piece off the line, so that the board is neither
            // one mark only nor full.
            for (int i = 0; i < 9; i++)
                if (b[i] == E) {
                    b[i] = mark == M ? Z : M;
                    break;
                }
            cases.push_back({l.name, b, true, mark == Z, mark == M, 0, l.kind, l.a});
        }
    }
    cases.push_back({"row 0 and column 0 by one move: two wins, the column drawn",
                     {M, M, M, M, Z, Z, M, Z, E}, true, 0, 2, 0, COLUMN, 0});
    cases.push_back({"both diagonals through the centre: two wins, the rising one drawn",
                     {Z, M, Z, M, Z, M, Z, E, Z}, true, 2, 0, 0, RISE, 2});
    cases.push_back({"row 6-7-8 and column 2-5-8: the column comes later",
                     {M, M, Z, E, M, Z, Z, Z, Z}, true, 2, 0, 0, COLUMN, 2});
    cases.push_back({"full board with a line is a win only",
                     {M, Z, M, Z, M, Z, Z, M, M}, true, 0, 1, 0, FALL, 0});
    cases.push_back({"full board without a line is a draw",
                     {M, Z, M, M, Z, Z, Z, M, M}, true, 0, 0, 1, NONE, 0});
    cases.push_back({"empty board", {E, E, E, E, E, E, E, E, E}, false, 0, 0, 0, NONE, 0});
    cases.push_back({"an empty row among pieces is not a line",
                     {M, Z, M, E, E, E, Z, M, Z}, false, 0, 0, 0, NONE, 0});
    cases.push_back({"two of a mark and an empty cell", {M, M, E, Z, Z, E, E, E, E}, false, 0, 0, 0, NONE, 0});
    cases.push_back({"mixed marks on every line, one cell free",
                     {M, Z, M, M, Z, Z, Z, M, E}, false, 0, 0, 0, NONE, 0});
    return cases;
}

TEST_F(Rules, CheckwinTalliesEveryCompletedLineByMarkAndDrawsTheLastOne)
{
    for (const WinCase &c : wincases()) {
        SCOPED_TRACE(std::string(c.name) + " " + show(c.cells));
        clearscreen();
        setboard(c.cells);
        // The cursor sits on a square that no line image here covers in full.
        currentsqr = 4;
        xwins = owins = draws = 0;
        std::vector<Uint8> before = snapshot();
        EXPECT_EQ(checkwin(), c.over);
        EXPECT_EQ(xwins, c.x);
        EXPECT_EQ(owins, c.o);
        EXPECT_EQ(draws, c.d);
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(whatswhere[i], c.cells[i]) << "square " << i;
        if (c.kind == NONE)
            EXPECT_TRUE(snapshot() == before) << "nothing is drawn without a line";
        else
            expectline(c.kind, c.linesqr, c.name);
    }
}

TEST_F(Rules, CheckwinRedrawsTheCursorSquarePlainBeforeTheLine)
{
    setboard({M, M, M, Z, Z, E, E, E, E});
    currentsqr = 2;
    presentcursor(2, false);
    ASSERT_TRUE(samecolour(pixel(screen, 180 + 25, 40 + 25), 255, 0, 0));
    EXPECT_TRUE(checkwin());
    // Below the row line the square shows the background again.
    EXPECT_TRUE(samecolour(pixel(screen, 180 + 25, 40 + 25), 40, 40, 40));
    EXPECT_TRUE(samecolour(pixel(screen, 180 + 5, 40 + 5), 200, 0, 0));
}

TEST_F(Rules, DiagonalImagesAreReadFromTheirFilesWhenDrawn)
{
    // A new picture put in place after the skin was loaded is the one shown.
    solidimage("skins/tiny/diag2.bmp", 120, 120, 255, 128, 0);
    setboard({M, Z, Z, E, M, E, E, E, M});
    currentsqr = 8;
    EXPECT_TRUE(checkwin());
    EXPECT_TRUE(samecolour(pixel(screen, 150, 100), 255, 128, 0));
}

TEST_F(Rules, MissingDiagonalImageDrawsNothingButStillWins)
{
    for (const char *file : {"skins/tiny/diag1.bmp", "skins/tiny/diag2.bmp"})
        ASSERT_EQ(remove(file), 0);
    struct {
        board cells;
        int x, o;
    } cases[] = {
        {{M, Z, Z, E, M, E, E, E, M}, 0, 1},
        {{M, M, Z, E, Z, E, Z, E, M}, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(show(c.cells));
        clearscreen();
        setboard(c.cells);
        currentsqr = 7;
        xwins = owins = draws = 0;
        EXPECT_TRUE(checkwin());
        EXPECT_EQ(xwins, c.x);
        EXPECT_EQ(owins, c.o);
        EXPECT_EQ(draws, 0);
        // The centre of the board, where either diagonal would run, shows
        // the background the repaint left.
        EXPECT_TRUE(samecolour(pixel(screen, 155, 95), 40, 40, 40));
        EXPECT_TRUE(samecolour(pixel(screen, 160, 60), 40, 40, 40));
    }
}

// A skin whose squares measure an odd 41 pixels: the halves are rounded down.
class OddSquares : public Rules {
protected:
    void adjustskin() override
    {
        for (std::string &line : lines) {
            if (line[0] == 'o')
                line = "o squares=010,020,051,020,092,020,010,061,051,061,092,061,010,102,051,102,092,102";
            if (line[0] == 'p')
                line = "p square size=041,041";
        }
        writeconfig("tiny", lines);
    }
};

TEST_F(OddSquares, RowAndColumnLinesGoThroughTheMiddleRoundedDown)
{
    setboard({M, M, M, Z, Z, E, E, E, E});
    currentsqr = 4;
    ASSERT_TRUE(checkwin());
    // horzline (120x4) at (10, 40)
    EXPECT_TRUE(white(pixel(screen, 10, 40)));
    EXPECT_TRUE(white(pixel(screen, 129, 43)));
    EXPECT_FALSE(white(pixel(screen, 10, 39)));
    EXPECT_FALSE(white(pixel(screen, 10, 44)));
    EXPECT_FALSE(white(pixel(screen, 9, 40)));

    clearscreen();
    setboard({Z, M, E, Z, M, E, Z, E, E});
    currentsqr = 4;
    ASSERT_TRUE(checkwin());
    // vertline (4x120) at (30, 20)
    EXPECT_TRUE(white(pixel(screen, 30, 20)));
    EXPECT_TRUE(white(pixel(screen, 33, 139)));
    EXPECT_FALSE(white(pixel(screen, 29, 20)));
    EXPECT_FALSE(white(pixel(screen, 34, 20)));
    EXPECT_FALSE(white(pixel(screen, 30, 19)));
}

// ---- placepiece ----

TEST_F(Rules, PlacepieceRefusesOutsideAGameAndOnATakenSquare)
{
    struct Case {
        const char *name;
        bool happening;
        board cells;
        int square;
    } cases[] = {
        {"setup mode, empty square", false, {E, E, E, E, E, E, E, E, E}, 4},
        {"setup mode, taken square", false, {M, E, E, E, E, E, E, E, E}, 0},
        {"play mode, square of the other side", true, {E, E, E, E, Z, E, E, E, E}, 4},
        {"play mode, own square", true, {E, E, E, E, E, E, E, E, M}, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearscreen();
        setboard(c.cells);
        happening = c.happening;
        currentsqr = c.square;
        whoseturn = true;
        sqrsleft = 6;
        whoplayers[0] = 0;
        whoplayers[1] = 1;
        for (int i = 0; i < 9; i++)
            aisqrs[i] = 8 - i;
        xwins = 1, owins = 2, draws = 3;
        std::vector<Uint8> before = snapshot();

        testing::internal::CaptureStdout();
        placepiece();
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Somehow managed to pick a used square!\n");

        for (int i = 0; i < 9; i++) {
            EXPECT_EQ(whatswhere[i], c.cells[i]) << "square " << i;
            EXPECT_EQ(aisqrs[i], 8 - i);
        }
        EXPECT_EQ(happening, c.happening);
        EXPECT_TRUE(whoseturn);
        EXPECT_EQ(currentsqr, c.square);
        EXPECT_EQ(sqrsleft, 6);
        EXPECT_EQ(xwins, 1);
        EXPECT_EQ(owins, 2);
        EXPECT_EQ(draws, 3);
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST_F(Rules, PlacepiecePutsTheMarkOfTheSideToMoveAndPassesTheTurn)
{
    startgame();
    currentsqr = 3;
    placepiece();
    EXPECT_EQ(whatswhere[3], M);
    EXPECT_FALSE(whoseturn);
    // Highlighted with its new piece.
    EXPECT_TRUE(samecolour(pixel(screen, 100 + 5, 80 + 5), 200, 0, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 100 + 25, 80 + 25), 255, 0, 0));

    currentsqr = 5;
    placepiece();
    EXPECT_EQ(whatswhere[5], Z);
    EXPECT_TRUE(whoseturn);
    EXPECT_TRUE(samecolour(pixel(screen, 180 + 5, 80 + 5), 0, 0, 200));
    EXPECT_TRUE(happening);
}

// ---- the free-square list ----

TEST_F(Rules, UpdateaisquaresTakesTheSquarePlayedOutOfTheList)
{
    struct Case {
        const char *name;
        std::array<int, 9> list;
        int left;  // sqrsleft, already lowered
        int square;
        std::vector<int> expect;  // aisqrs[0..left]
    } cases[] = {
        {"centre from the full list", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 7, 4, {0, 1, 2, 3, 5, 6, 7, 8}},
        {"first entry", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"last entry", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 7, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"short list", {1, 3, 5, 7, 8, 8, 8, 8, 8}, 3, 5, {1, 3, 7, 8}},
        {"square not in the list", {1, 3, 5, 7, 8, 8, 8, 8, 8}, 3, 4, {1, 3, 5, 7}},
        {"last of two", {2, 6, 6, 6, 6, 6, 6, 6, 6}, 0, 6, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 9; i++)
            aisqrs[i] = c.list[i];
        sqrsleft = c.left;
        currentsqr = c.square;
        updateaisquares();
        EXPECT_EQ(sqrsleft, c.left);
        EXPECT_EQ(currentsqr, c.square);
        EXPECT_EQ(std::vector<int>(aisqrs, aisqrs + c.left + 1), c.expect);
    }
}

TEST_F(Rules, ListFollowsTheBoardInAGameWithAComputer)
{
    whoplayers[1] = 1;
    startgame();
    EXPECT_EQ(sqrsleft, 8);
    play({4, 0, 8});
    EXPECT_EQ(sqrsleft, 5);
    EXPECT_EQ(std::vector<int>(aisqrs, aisqrs + 6), (std::vector<int>{1, 2, 3, 5, 6, 7}));
}

TEST_F(Rules, FinishedGamesLeaveSqrsleftAtTheLastDecrement)
{
    struct Case {
        const char *name;
        std::vector<int> moves;
        int left, x, o, d;
        std::vector<int> list;  // aisqrs[0..left]
    } cases[] = {
        // The final move is neither counted nor taken out of the list.
        {"won on the fifth move", {0, 3, 1, 4, 2}, 4, 0, 1, 0, {2, 5, 6, 7, 8}},
        {"drawn in nine moves", {0, 1, 2, 4, 3, 5, 7, 6, 8}, 0, 0, 0, 1, {8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        whoplayers[0] = 0;
        whoplayers[1] = 2;
        whoseturn = true;
        xwins = owins = draws = 0;
        startgame();
        play(c.moves);
        EXPECT_FALSE(happening);
        EXPECT_EQ(sqrsleft, c.left);
        EXPECT_EQ(std::vector<int>(aisqrs, aisqrs + c.left + 1), c.list);
        EXPECT_EQ(xwins, c.x);
        EXPECT_EQ(owins, c.o);
        EXPECT_EQ(draws, c.d);
    }
}

TEST_F(Rules, StartgameRebuildsTheListOnlyWhenAComputerPlays)
{
    struct Case {
        int p0, p1;
        bool rebuilt;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 2, true}, {2, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "types " << c.p0 << "," << c.p1);
        happening = false;
        whoplayers[0] = c.p0;
        whoplayers[1] = c.p1;
        for (int i = 0; i < 9; i++)
            aisqrs[i] = 5;
        sqrsleft = -3;
        startgame();
        EXPECT_TRUE(happening);
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(aisqrs[i], c.rebuilt ? i : 5);
        EXPECT_EQ(sqrsleft, c.rebuilt ? 8 : -3);
    }
}

TEST_F(Rules, TwoHumansStillLowerSqrsleftAcrossGames)
{
    sqrsleft = 1;
    startgame();
    play({0, 1, 2});
    EXPECT_EQ(sqrsleft, -2);
}

// ---- from one game to the next ----

TEST_F(Rules, FinalMoverOpensTheNextGameFromTheFinalSquare)
{
    struct Case {
        const char *name;
        bool first;
        std::vector<int> moves;
        bool after;   // whoseturn once the game is over
        int nextmark; // the mark the first move of the next game places
    } cases[] = {
        {"the side placing 0 wins", true, {0, 3, 1, 4, 8, 5}, false, Z},
        {"the side placing -1 wins after the other side opened", false, {3, 0, 4, 1, 6, 2}, true, M},
        {"the side placing -1 wins, opening", true, {0, 3, 1, 4, 2}, true, M},
        {"a draw ends on the side placing -1", true, {0, 1, 2, 4, 3, 5, 7, 6, 8}, true, M},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        whoseturn = c.first;
        startgame();
        play(c.moves);
        ASSERT_FALSE(happening);
        int last = c.moves.back();
        EXPECT_EQ(whoseturn, c.after);
        EXPECT_EQ(currentsqr, last);

        startgame();
        EXPECT_EQ(currentsqr, last);
        // The next game highlights that square (empty again: green).
        EXPECT_TRUE(samecolour(pixel(screen, sqx[last] + 25, sqy[last] + 25), 0, 255, 0));
        EXPECT_TRUE(samecolour(pixel(screen, sqx[last] + 5, sqy[last] + 5), 0, 255, 0));
        placepiece();
        EXPECT_EQ(whatswhere[last], c.nextmark);
        happening = false;
    }
}

TEST_F(Rules, GameOverRedrawsTheScoreAndLeavesPlayMode)
{
    startgame();
    std::vector<Uint8> before = snapshot();
    play({0, 3, 1, 4});
    EXPECT_TRUE(happening);
    play({2});
    EXPECT_FALSE(happening);
    EXPECT_EQ(owins, 1);
    EXPECT_EQ(xwins, 0);
    // The O figure changed from 0 to 1 on screen: some pixel of its area differs.
    bool changed = false;
    std::vector<Uint8> after = snapshot();
    for (int y = 200; y < 220 && !changed; y++)
        for (int x = 60; x < 100 && !changed; x++) {
            size_t at = y * screen->pitch + x * screen->format->BytesPerPixel;
            changed = before[at] != after[at] || before[at + 1] != after[at + 1];
        }
    EXPECT_TRUE(changed);
    // Further presses are refused until a new game starts.
    testing::internal::CaptureStdout();
    play({5});
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Somehow managed to pick a used square!\n");
    EXPECT_EQ(whatswhere[5], E);
}

} // namespace
