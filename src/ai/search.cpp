// search.cpp -- the searching computer
//
// A score is the negated sum, over every reply, of the reply's own score
// divided by the number of pieces on the board.  Walking that tree on an empty
// board takes over half a million evaluations, most of a second on the
// handheld, with the screen and the pad frozen meanwhile.  But the score of a placement
// depends only on the board it leaves and on which side has just moved, and
// there are only 3^9 boards.  So every score is worked out once, by the
// compiler, into a constant table, and choosing a move is nine lookups.
//
// Seen from the side that has just moved, a board with the marks swapped
// scores the same, so one table, indexed by the board as that side sees it,
// serves both marks.

#include "ai/ai.h"
#include "game/game.h"

namespace {

constexpr int emptycell = 1;
constexpr int linescore = 65000;
constexpr int belowallscores = -2000000000;

constexpr int boards = 19683; // 3^9
constexpr int place[9] = {1, 3, 9, 27, 81, 243, 729, 2187, 6561};

// The table stores boards as seen by the side that has just moved: its piece
// is 0, the other side's 1, an empty cell 2.  Read as a base-3 number with
// square 0 lowest, that is the board's row in the table.
constexpr int owndigit = 0;
constexpr int otherdigit = 1;
constexpr int emptydigit = 2;

constexpr int digitfor(int cell, int mover)
{
    return cell == emptycell ? emptydigit : cell == mover ? owndigit : otherdigit;
}

// The line test in the order that decides the result when a board holds
// lines of both marks; the table and who_wins share it so that they cannot
// disagree about such boards.
constexpr int firstline(const int *b)
{
    for (int i = 0; i < 3; ++i)
        if (b[i] == b[i + 3] && b[i] == b[i + 6] && b[i] != emptycell)
            return b[i];
    for (int j = 0; j < 3; ++j)
        if (b[3 * j] == b[3 * j + 1] && b[3 * j] == b[3 * j + 2] && b[3 * j] != emptycell)
            return b[3 * j];
    if (b[0] == b[4] && b[0] == b[8] && b[0] != emptycell)
        return b[0];
    if (b[2] == b[4] && b[2] == b[6] && b[2] != emptycell)
        return b[2];
    return emptycell;
}

struct scoretable {
    int score[boards];
};

// The table while it is filled: the scores so far, and each row's number of
// empty cells, which fixes the order of filling.
struct tablework {
    int score[boards];
    signed char empties[boards];
};

constexpr tablework countempties()
{
    tablework t{};
    for (int code = 0; code < boards; ++code)
        for (int c = code; c > 0; c /= 3)
            if (c % 3 == emptydigit)
                ++t.empties[code];
    return t;
}

// Fills the rows of the given numbers of empty cells, fewest first, from the
// rows of their replies, which hold one piece more and so are already filled.
// Signed overflow here would stop the compilation, so every score of every
// board fits in an int.
constexpr tablework scorelayers(tablework t, int fewestempties, int mostempties)
{
    // Any pair of distinct marks serves, as only "mover or not" is stored.
    constexpr int mover = -1;
    constexpr int other = 0;

    for (int empties = fewestempties; empties <= mostempties; ++empties) {
        for (int code = 0; code < boards; ++code) {
            if (t.empties[code] != empties)
                continue;

            int cells[9]{};
            int asotherseesit = 0; // the row of this board for the other side
            for (int i = 0, c = code; i < 9; ++i, c /= 3) {
                int d = c % 3;
                cells[i] = d == owndigit ? mover : d == otherdigit ? other : emptycell;
                asotherseesit += digitfor(cells[i], other) * place[i];
            }

            int filled = 9 - empties;
            if (firstline(cells) == mover) {
                t.score[code] = linescore;
            } else if (filled == 9) {
                t.score[code] = 0;
            } else {
                // Only the first negative share is forgiven, so replies must
                // be taken in square order.
                int total = 0;
                bool firstnegative = true;
                for (int i = 0; i < 9; ++i) {
                    if (cells[i] != emptycell)
                        continue;
                    int r = t.score[asotherseesit - (emptydigit - owndigit) * place[i]] / filled;
                    if (r < 0 && firstnegative) {
                        firstnegative = false;
                        r = 0;
                    }
                    total -= r;
                }
                t.score[code] = total;
            }
        }
    }
    return t;
}

constexpr scoretable keepscores(const tablework &t)
{
    scoretable kept{};
    for (int code = 0; code < boards; ++code)
        kept.score[code] = t.score[code];
    return kept;
}

// Rows are filled from full boards towards emptier ones, so that the score of
// every reply is in the table before a board that needs it.  The work is
// split into stages, each its own constant evaluation, only because clang
// caps the steps of one evaluation (1,048,576 by default) and the whole table
// takes over two million; the largest stage, three empty cells, takes about
// 630,000.  Optimised builds keep only the final table.  The board with
// nothing on it is never filled: no placement can leave it, and its rule
// would divide by zero pieces.
constexpr tablework counted = countempties();
constexpr tablework stage1 = scorelayers(counted, 0, 1);
constexpr tablework stage2 = scorelayers(stage1, 2, 2);
constexpr tablework stage3 = scorelayers(stage2, 3, 3);
constexpr tablework stage4 = scorelayers(stage3, 4, 4);
constexpr tablework stage5 = scorelayers(stage4, 5, 8);
constexpr scoretable scores = keepscores(stage5);

} // namespace

int who_wins(int *board)
{
    return firstline(board);
}

// Any board of 1, 0 and -1 cells and either mark gives the score of the full
// walk, a taken square included (the walk would overwrite it).
int simulate(int *board, int mark, int square)
{
    int code = 0;
    for (int i = 8; i >= 0; --i)
        code = code * 3 + digitfor(i == square ? mark : board[i], mark);
    return scores.score[code];
}

int make_comp_move(int mark)
{
    int own = 0;
    int lastown = -1;
    for (int i = 0; i < 9; ++i)
        if (whatswhere[i] == mark) {
            ++own;
            lastown = i;
        }
    // With a single piece down the computer does not search: it takes the
    // centre, or the far corner when it already has the centre.
    if (own == 1) {
        int preferred = lastown == 4 ? 8 : 4;
        if (whatswhere[preferred] == emptycell)
            return preferred;
    }

    int other = mark == -1 ? 0 : -1;
    int best = belowallscores;
    int chosen = -1;
    for (int j = 0; j < 9; ++j) {
        if (whatswhere[j] != emptycell)
            continue;
        int s = simulate(whatswhere, other, j);
        // Strictly greater, so that equal scores go to the lowest square.
        if (s > best) {
            best = s;
            chosen = j;
        }
    }
    return chosen;
}
