// search.cpp -- the searching computer
//
// A score is the negated sum, over every reply, of the reply's own score
// divided by the number of pieces on the board.  Walking that tree on an empty
// board takes over half a million evaluations, most of a second on the
// handheld, with the screen and the pad frozen meanwhile.  But the score of a
// placement depends only on the board it leaves and on which side has just
// moved, and there are only 3^9 boards.  So every score is worked out once,
// at start-up, into a table, and choosing a move is nine lookups.
//
// Seen from the side that has just moved, a board with the marks swapped
// scores the same, so one table, indexed by the board as that side sees it,
// serves both marks.

#include "ai/ai.h"
#include "game/game.h"

static const int emptycell = 1;
static const int linescore = 65000;
static const int belowallscores = -2000000000;

static const int boards = 19683; // 3^9
static const int place[9] = {1, 3, 9, 27, 81, 243, 729, 2187, 6561};

// The table stores boards as seen by the side that has just moved: its piece
// is 0, the other side's 1, an empty cell 2.  Read as a base-3 number with
// square 0 lowest, that is the board's row in the table.
static const int owndigit = 0;
static const int otherdigit = 1;
static const int emptydigit = 2;

// The eight lines as sets of squares (bit i for square i): columns, rows,
// then the diagonals 0-4-8 and 2-4-6.  who_wins and the table both test
// them from here, so that the two cannot disagree.
//
// This is not the order of game/checkwin.cpp (rows, columns, diagonals),
// and need not be: the two tables are separate, so a wrong line in one is
// caught only by the tests of its own module.  Here the order decides only
// which mark wins on a board where both marks hold a line.  No game reaches
// such a board (it ends at the first line), and nor does the search, which
// stops at the line of the side that has just moved; only a test or a tool
// handing simulate a made-up board meets it, and gets the columns-first
// answer.  Which line of one mark is found first changes nothing, as only
// the mark is returned.  The order the search takes its replies in, on which
// its scores depend, is square order, not this one.  In checkwin.cpp the
// order does matter: the line image drawn is that of the last line found.
static const int linemasks[8] = {
    0x049, 0x092, 0x124, // columns 0-3-6, 1-4-7, 2-5-8
    0x007, 0x038, 0x1c0, // rows 0-1-2, 3-4-5, 6-7-8
    0x111, 0x054,        // diagonals 0-4-8, 2-4-6
};

// A whole table in static storage: about 77 KB, which the handheld can
// spare more easily than the time of the walk.
static int scores[boards];
static bool scoresfilled = false;

static int digitfor(int cell, int mover)
{
    return cell == emptycell ? emptydigit : cell == mover ? owndigit : otherdigit;
}

// For every set of squares, the number in that order of the first line it
// holds, or 8 when it holds none.  Two sides never share a line, so the side
// with the lower number holds the line that decides the board.
static signed char firstline[512];

static void fillfirstline()
{
    for (int squares = 0; squares < 512; ++squares) {
        int l = 0;
        while (l < 8 && (squares & linemasks[l]) != linemasks[l])
            ++l;
        firstline[squares] = (signed char)l;
    }
}

// The board being built by scorelayer, square by square.
static int layerempties;   // the number of empty cells of every board of this layer
static int emptyshifts[9]; // for each empty square so far, in ascending order, what
                           // placing a piece there takes off the board's row

// The score of a board of the current layer: mine and theirs are the squares
// of the side that has just moved and of the other side, replycode the
// board's row as the other side sees it.  The rows of its replies, one piece
// fuller, are already filled.
static int scoreboard(int mine, int theirs, int replycode)
{
    if (firstline[mine] < firstline[theirs])
        return linescore;
    int filled = 9 - layerempties;
    if (filled == 9)
        return 0;
    // Only the first negative share is forgiven, so replies must be taken
    // in square order.
    int total = 0;
    bool firstnegative = true;
    for (int e = 0; e < layerempties; ++e) {
        int r = scores[replycode - emptyshifts[e]] / filled;
        if (r < 0 && firstnegative) {
            firstnegative = false;
            r = 0;
        }
        total -= r;
    }
    return total;
}

// Fills the row of every board of the current layer that begins with the
// squares already chosen: square onwards are chosen here, emptiesleft of
// them empty.  code and replycode are the rows so far as the side that has
// just moved and as the other side see them; mine and theirs the squares of
// each side's pieces.
static void scorelayer(int square, int emptiesleft, int code, int replycode, int mine, int theirs)
{
    if (square == 9) {
        scores[code] = scoreboard(mine, theirs, replycode);
        return;
    }
    int next = square + 1;
    int p = place[square];
    if (emptiesleft < 9 - square) {
        scorelayer(next, emptiesleft, code + owndigit * p, replycode + otherdigit * p,
                   mine | 1 << square, theirs);
        scorelayer(next, emptiesleft, code + otherdigit * p, replycode + owndigit * p,
                   mine, theirs | 1 << square);
    }
    if (emptiesleft > 0) {
        emptyshifts[layerempties - emptiesleft] = (emptydigit - owndigit) * p;
        scorelayer(next, emptiesleft - 1, code + emptydigit * p, replycode + emptydigit * p,
                   mine, theirs);
    }
}

// Rows are filled from full boards towards emptier ones, so that the score
// of every reply is in the table before a board that needs it.  The board
// with nothing on it is never filled: no placement can leave it, and its
// rule would divide by zero pieces.  The sanitized test build fills the
// table with signed overflow checked: every score fits in an int.
void fillscores()
{
    fillfirstline();
    for (layerempties = 0; layerempties <= 8; ++layerempties)
        scorelayer(0, layerempties, 0, 0, 0, 0);
    scoresfilled = true;
}

// The squares of the board that hold mark, as a set.
static int squaresholding(const int *board, int mark)
{
    int set = 0;
    for (int i = 0; i < 9; ++i)
        if (board[i] == mark)
            set |= 1 << i;
    return set;
}

int who_wins(int *board)
{
    int first = squaresholding(board, -1);
    int second = squaresholding(board, 0);
    for (int l = 0; l < 8; ++l) {
        if ((first & linemasks[l]) == linemasks[l])
            return -1;
        if ((second & linemasks[l]) == linemasks[l])
            return 0;
    }
    return emptycell;
}

// Any board of 1, 0 and -1 cells and either mark gives the score of the full
// walk, a taken square included (the walk would overwrite it).
int simulate(int *board, int mark, int square)
{
    // Whatever runs the search without the game's start-up (a test, a tool)
    // still gets a filled table.
    if (!scoresfilled)
        fillscores();
    int code = 0;
    for (int i = 8; i >= 0; --i)
        code = code * 3 + digitfor(i == square ? mark : board[i], mark);
    return scores[code];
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
