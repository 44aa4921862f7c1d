// The squares of the board: the cursor highlight, plain squares and moves.
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Square corners of the tiny skin; squares are 30x30, sprites 20x20 at the
// top-left corner of their square.
const int sqx[9] = {100, 140, 180, 100, 140, 180, 100, 140, 180};
const int sqy[9] = {40, 40, 40, 80, 80, 80, 120, 120, 120};

// Where a square shows its piece, and where only what lies under the piece.
SDL_Color inpiece(int square) { return pixel(screen, sqx[square] + 5, sqy[square] + 5); }
SDL_Color besidepiece(int square) { return pixel(screen, sqx[square] + 25, sqy[square] + 25); }

class Board : public ::testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        tinyskin("tiny");
        // A patch of another colour in the background under square 7, so that
        // a plain square is seen to come from its own part of the image.
        paintimage("skins/tiny/bg.bmp", {140 + 22, 120 + 22, 8, 8}, 0, 128, 128);
        ASSERT_TRUE(loadskin("tiny"));
        fillcangoto();
        clearscreen();
    }
};

TEST_F(Board, HighlightIsGreenOnAnEmptySquareAndRedUnderAPiece)
{
    struct Case {
        int cell;
        SDL_Color piece, around;
    } cases[] = {
        {1, {0, 255, 0, 0}, {0, 255, 0, 0}},
        {-1, {200, 0, 0, 0}, {255, 0, 0, 0}},
        {0, {0, 0, 200, 0}, {255, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell);
        clearscreen();
        whatswhere[3] = c.cell;
        presentcursor(3, false);
        EXPECT_TRUE(samecolour(inpiece(3), c.piece.r, c.piece.g, c.piece.b));
        EXPECT_TRUE(samecolour(besidepiece(3), c.around.r, c.around.g, c.around.b));
        // The whole square and nothing beyond it.
        EXPECT_TRUE(samecolour(pixel(screen, 100 + 29, 80 + 29), c.around.r, c.around.g, c.around.b));
        EXPECT_TRUE(samecolour(pixel(screen, 100 + 30, 80 + 29), 40, 40, 40));
        EXPECT_TRUE(samecolour(pixel(screen, 100 + 29, 80 + 30), 40, 40, 40));
        EXPECT_TRUE(samecolour(pixel(screen, 99, 80), 40, 40, 40));
    }
}

TEST_F(Board, EraseRestoresTheBackgroundAndThePiece)
{
    struct Case {
        int cell;
        SDL_Color piece;
    } cases[] = {
        {1, {40, 40, 40, 0}},
        {-1, {200, 0, 0, 0}},
        {0, {0, 0, 200, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell);
        whatswhere[7] = c.cell;
        presentcursor(7, false);
        presentcursor(7, true);
        EXPECT_TRUE(samecolour(inpiece(7), c.piece.r, c.piece.g, c.piece.b));
        EXPECT_TRUE(samecolour(pixel(screen, 140 + 15, 120 + 25), 40, 40, 40));
        EXPECT_TRUE(samecolour(besidepiece(7), 0, 128, 128));
    }
}

TEST_F(Board, MoveTableWrapsAtEveryEdge)
{
    // From each square: up, right, down, left.
    const int table[9][4] = {
        {6, 1, 3, 2}, {7, 2, 4, 0}, {8, 0, 5, 1},
        {0, 4, 6, 5}, {1, 5, 7, 3}, {2, 3, 8, 4},
        {3, 7, 0, 8}, {4, 8, 1, 6}, {5, 6, 2, 7},
    };
    testing::internal::CaptureStdout();
    for (int from = 0; from < 9; from++)
        for (int direction = 0; direction < 4; direction++) {
            currentsqr = from;
            movecursor(direction);
            EXPECT_EQ(currentsqr, table[from][direction]) << "from " << from << " direction " << direction;
            // Three steps one way come back round.
            movecursor(direction);
            movecursor(direction);
            EXPECT_EQ(currentsqr, from) << "from " << from << " direction " << direction;
        }
    testing::internal::GetCapturedStdout();
}

TEST_F(Board, MovePrintsFourLines)
{
    currentsqr = 4;
    testing::internal::CaptureStdout();
    movecursor(0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "From Sqr:4\nMoving:0\nGoing to:1\n-------------------\n");
    EXPECT_EQ(currentsqr, 1);

    testing::internal::CaptureStdout();
    movecursor(3);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "From Sqr:1\nMoving:3\nGoing to:0\n-------------------\n");
}

TEST_F(Board, MoveDrawsTheSquareLeftPlainAndTheSquareReachedHighlighted)
{
    whatswhere[4] = 0;
    whatswhere[5] = -1;
    currentsqr = 4;
    presentcursor(4, false);
    ASSERT_TRUE(samecolour(besidepiece(4), 255, 0, 0));

    testing::internal::CaptureStdout();
    movecursor(1);  // onto the taken square 5
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(currentsqr, 5);
    EXPECT_TRUE(samecolour(inpiece(4), 0, 0, 200));
    EXPECT_TRUE(samecolour(besidepiece(4), 40, 40, 40));
    EXPECT_TRUE(samecolour(inpiece(5), 200, 0, 0));
    EXPECT_TRUE(samecolour(besidepiece(5), 255, 0, 0));

    testing::internal::CaptureStdout();
    movecursor(2);  // down to the empty square 8
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(currentsqr, 8);
    EXPECT_TRUE(samecolour(inpiece(5), 200, 0, 0));
    EXPECT_TRUE(samecolour(besidepiece(5), 40, 40, 40));
    EXPECT_TRUE(samecolour(inpiece(8), 0, 255, 0));
    EXPECT_TRUE(samecolour(besidepiece(8), 0, 255, 0));
    // The board itself is not touched by moving over it.
    EXPECT_EQ(whatswhere[4], 0);
    EXPECT_EQ(whatswhere[5], -1);
    EXPECT_EQ(whatswhere[8], 1);
}

TEST_F(Board, SquareSizeComesFromTheFirstSquareOnly)
{
    // Every square is drawn at the first square's size, whatever the others
    // carry in their own size fields.
    squares[6].w = 5;
    squares[6].h = 5;
    presentcursor(6, false);
    EXPECT_TRUE(samecolour(pixel(screen, 100 + 29, 120 + 29), 0, 255, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 100 + 30, 120 + 29), 40, 40, 40));
}

} // namespace
