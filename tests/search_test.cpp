// The searching computer: its line test, the scores and moves of known
// positions, and agreement with the plain recursion of the whole game tree.
#include "ai/ai.h"
#include "game/game.h"
#include "support/reference_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using board = std::array<int, 9>;

constexpr int E = 1; // empty

// In the positions below the computer places C and its opponent O; each case
// runs once as written and once with the marks swapped.
constexpr int C = -1;
constexpr int O = 0;

int othermark(int mark)
{
    return mark == -1 ? 0 : -1;
}

board swapmarks(board b)
{
    for (int &cell : b)
        if (cell != E)
            cell = othermark(cell);
    return b;
}

std::string show(const board &b)
{
    std::string s;
    for (int i = 0; i < 9; ++i) {
        s += b[i] == E ? '.' : b[i] == -1 ? 'C' : 'O';
        if (i % 3 == 2 && i < 8)
            s += '/';
    }
    return s;
}

board decode(int code)
{
    board b{};
    for (int i = 0; i < 9; ++i, code /= 3)
        b[i] = code % 3 - 1;
    return b;
}

// Every one of the 3^9 boards of empty, -1 and 0 cells, lines for both marks
// and impossible piece counts included.
std::vector<board> everyboard()
{
    std::vector<board> all;
    for (int code = 0; code < 19683; ++code)
        all.push_back(decode(code));
    return all;
}

TEST(SearchWhoWins, FindsEachLineAndTheFirstOfParallelOnes)
{
    struct linecase {
        const char *what;
        board b;
        int expected;
    };
    const linecase cases[] = {
        {"empty board", {E, E, E, E, E, E, E, E, E}, 1},
        {"full board, no line", {C, O, C, C, O, O, O, C, C}, 1},
        {"two in a row", {C, C, E, E, E, E, E, E, E}, 1},
        {"column 0", {C, E, E, C, E, E, C, E, E}, C},
        {"column 1", {E, O, E, E, O, E, E, O, E}, O},
        {"column 2", {E, E, C, E, E, C, E, E, C}, C},
        {"row 0", {O, O, O, E, E, E, E, E, E}, O},
        {"row 1", {E, E, E, C, C, C, E, E, E}, C},
        {"row 2", {E, E, E, E, E, E, O, O, O}, O},
        {"diagonal 0-4-8", {C, E, E, E, C, E, E, E, C}, C},
        {"diagonal 2-4-6", {E, E, O, E, O, E, O, E, E}, O},
        // Boards that play cannot reach.  Lines of both marks can only be
        // complete together when parallel, so the order shows only among
        // the columns and among the rows.
        {"column 0 before column 2", {O, E, C, O, E, C, O, E, C}, O},
        {"column 1 before column 2", {E, C, O, E, C, O, E, C, O}, C},
        {"row 0 before row 2", {C, C, C, E, E, E, O, O, O}, C},
        {"row 1 before row 2", {E, E, E, O, O, O, C, C, C}, O},
    };
    for (const linecase &c : cases) {
        for (bool swapped : {false, true}) {
            board b = swapped ? swapmarks(c.b) : c.b;
            int expected = swapped && c.expected != 1 ? othermark(c.expected) : c.expected;
            EXPECT_EQ(who_wins(b.data()), expected) << c.what << (swapped ? ", swapped" : "");
            EXPECT_EQ(reference_who_wins(b.data()), expected) << c.what << (swapped ? ", swapped" : "");
        }
    }
}

TEST(SearchWhoWins, AgreesWithTheReferenceOnEveryBoard)
{
    for (board b : everyboard())
        ASSERT_EQ(who_wins(b.data()), reference_who_wins(b.data())) << show(b);
}

// A known position: the computer's move, and the scores of some squares
// (the opponent's mark placed there), where they are known.
struct movecase {
    const char *what;
    board b;
    int move;
    std::vector<std::pair<int, int>> scores;
};

const std::vector<movecase> &knownpositions()
{
    static const std::vector<movecase> cases = {
        {"empty board",
         {E, E, E, E, E, E, E, E, E},
         4,
         {{0, 411628}, {1, 218660}, {2, 436956}, {3, 208232}, {4, 640593},
          {5, 174408}, {6, 419736}, {7, 177717}, {8, 425540}}},
        {"opponent on 4 only", {E, E, E, E, O, E, E, E, E}, 8, {}},
        {"opponent on 0 only", {O, E, E, E, E, E, E, E, E}, 2, {}},
        {"opponent on 1 only", {E, O, E, E, E, E, E, E, E}, 2, {{2, 167925}, {0, 167899}}},
        // The game C4 O0 C8 O1 C2 O6, move by move.
        {"C4 O0: opening rule plays 8", {O, E, E, E, C, E, E, E, E}, 8, {}},
        {"C4 O0 C8 O1: stops row 0-1-2", {O, O, E, E, C, E, E, E, C}, 2, {}},
        {"C4 O0 C8 O1 C2 O6: stops column 0-3-6 instead of completing 2-5-8",
         {O, O, C, E, C, E, O, E, C},
         3,
         {{3, 65000}, {5, 0}, {7, -9285}}},
        {"C4 O0 C8 O1 C2 O5: completes diagonal 2-4-6", {O, O, C, E, C, O, E, E, C}, 6, {}},
        {"O0 C2 O6: opening rule plays 4 and lets column 0-3-6 through",
         {O, E, C, E, E, E, O, E, E},
         4,
         {}},
        {"C on 4, O on 0 and 1: opening rule plays 8 and leaves 2 open",
         {O, O, E, E, C, E, E, E, E},
         8,
         {}},
        {"C on 4, O on 8: preferred square taken, search plays 2",
         {E, E, E, E, C, E, E, E, O},
         2,
         {}},
        {"C on 0, O on 4: preferred square taken, search plays 6",
         {C, E, E, E, O, E, E, E, E},
         6,
         {}},
        {"full board", {C, O, C, C, O, O, O, C, C}, -1, {}},
    };
    return cases;
}

TEST(SearchKnownPositions, ScoresAndMovesOfFastPathAndReference)
{
    for (const movecase &c : knownpositions()) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", marks swapped" : ""));
            board b = swapped ? swapmarks(c.b) : c.b;
            int computer = swapped ? O : C;

            std::copy(b.begin(), b.end(), whatswhere);
            EXPECT_EQ(make_comp_move(computer), c.move);
            EXPECT_EQ(reference_make_comp_move(b.data(), computer), c.move);

            for (auto [square, score] : c.scores) {
                EXPECT_EQ(simulate(b.data(), othermark(computer), square), score) << "square " << square;
                EXPECT_EQ(reference_simulate(b.data(), othermark(computer), square), score)
                    << "square " << square;
            }
        }
    }
}

TEST(SearchKnownPositions, LineForTheMoverScoresFullEvenWhenItFillsTheBoard)
{
    struct endcase {
        const char *what;
        board b;
        int mark;
        int square;
        int expected;
    };
    const endcase cases[] = {
        {"last piece completes row 0", {C, C, E, O, O, C, C, O, O}, C, 2, 65000},
        {"last piece completes nothing", {C, O, C, C, O, O, O, C, E}, C, 8, 0},
        {"line with empties left", {O, E, E, O, C, C, E, E, E}, O, 6, 65000},
        // Only a line that who_wins reports ends the walk: here the mover's
        // column 1 is hidden behind the other side's column 0, and each of
        // the three replies scores 65000 / 6.
        {"mover's line behind the other side's", {O, C, E, O, C, E, O, E, E}, C, 7, -32499},
    };
    for (const endcase &c : cases) {
        board b = c.b;
        EXPECT_EQ(reference_simulate(b.data(), c.mark, c.square), c.expected) << c.what;
        EXPECT_EQ(simulate(b.data(), c.mark, c.square), c.expected) << c.what;
        EXPECT_EQ(b, c.b) << c.what << ": board changed";
    }
}

// Every score of the fast path must equal one step of the plain rule applied
// to the fast path's own reply scores.  Boards with no empty square after the
// placement need no replies, and every reply has one empty square fewer, so
// by induction the fast path equals the full recursion on every board, with
// either mark on any square, taken squares (which the walk overwrites)
// included.
TEST(SearchAgreement, EveryBoardFollowsTheRuleFromItsReplies)
{
    for (board b : everyboard()) {
        for (int mark : {-1, 0}) {
            for (int square = 0; square < 9; ++square) {
                board before = b;
                int fast = simulate(b.data(), mark, square);
                int rule = reference_score_one_level(b.data(), mark, square, simulate);
                ASSERT_EQ(fast, rule) << show(b) << " mark " << mark << " square " << square;
                ASSERT_EQ(b, before);
            }
        }
    }
}

// The game fills the table once at start-up; the first search fills it when
// nothing has (as in these tests).  Either way, and filled again, it holds the
// same scores: the fill starts from nothing it left behind.
TEST(SearchAgreement, FillingTheTableAgainChangesNoScore)
{
    std::vector<int> before;
    for (board b : everyboard())
        for (int square = 0; square < 9; ++square)
            before.push_back(simulate(b.data(), -1, square));
    fillscores();
    fillscores();
    std::vector<int> after;
    for (board b : everyboard())
        for (int square = 0; square < 9; ++square)
            after.push_back(simulate(b.data(), -1, square));
    ASSERT_EQ(after, before);
    board empty = {E, E, E, E, E, E, E, E, E};
    EXPECT_EQ(simulate(empty.data(), 0, 4), 640593);
}

struct position {
    board b;
    int tomove;
};

// Every position that play can reach from the empty board, with either side
// moving first, up to a completed line or a full board; final ones left out.
std::vector<position> playablepositions()
{
    std::set<std::pair<board, int>> seen;
    std::vector<position> found;
    std::vector<position> pending = {{{E, E, E, E, E, E, E, E, E}, -1},
                                     {{E, E, E, E, E, E, E, E, E}, 0}};
    while (!pending.empty()) {
        position p = pending.back();
        pending.pop_back();
        if (!seen.insert({p.b, p.tomove}).second)
            continue;
        if (reference_who_wins(p.b.data()) != 1 || std::count(p.b.begin(), p.b.end(), E) == 0)
            continue;
        found.push_back(p);
        for (int i = 0; i < 9; ++i) {
            if (p.b[i] != E)
                continue;
            position next = p;
            next.b[i] = p.tomove;
            next.tomove = othermark(p.tomove);
            pending.push_back(next);
        }
    }
    return found;
}

TEST(SearchAgreement, EveryPlayablePositionMatchesThePlainRecursion)
{
    std::vector<position> positions = playablepositions();
    // 4520 non-final positions when -1 moves first, as many when 0 does.
    ASSERT_EQ(positions.size(), 2u * 4520u);

    for (position &p : positions) {
        SCOPED_TRACE(show(p.b) + " to move " + std::to_string(p.tomove));
        std::copy(p.b.begin(), p.b.end(), whatswhere);
        ASSERT_EQ(make_comp_move(p.tomove), reference_make_comp_move(p.b.data(), p.tomove));
        ASSERT_TRUE(std::equal(p.b.begin(), p.b.end(), whatswhere)) << "whatswhere changed";

        for (int square = 0; square < 9; ++square) {
            if (p.b[square] != E)
                continue;
            for (int mark : {-1, 0})
                ASSERT_EQ(simulate(p.b.data(), mark, square),
                          reference_simulate(p.b.data(), mark, square))
                    << "square " << square << " mark " << mark;
        }
    }
}

// How the search behaves wherever it runs (the opening rule can let a line
// through, so positions it decides are left out): it stops the opponent's
// line before completing its own, completes its own when only it can, and the
// scores it compares stay within -18570..640593.
TEST(SearchAgreement, SearchBlocksThenCompletesLinesAndStaysInRange)
{
    int lowest = 0;
    int highest = 0;
    for (position &p : playablepositions()) {
        const int me = p.tomove;
        const int them = othermark(me);
        int own = std::count(p.b.begin(), p.b.end(), me);
        int lastown = -1;
        for (int i = 0; i < 9; ++i)
            if (p.b[i] == me)
                lastown = i;
        if (own == 1 && p.b[lastown == 4 ? 8 : 4] == E)
            continue;

        std::vector<int> theirlines, mylines;
        for (int square = 0; square < 9; ++square) {
            if (p.b[square] != E)
                continue;
            board b = p.b;
            b[square] = them;
            if (who_wins(b.data()) == them)
                theirlines.push_back(square);
            b[square] = me;
            if (who_wins(b.data()) == me)
                mylines.push_back(square);
            int s = simulate(p.b.data(), them, square);
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }

        std::copy(p.b.begin(), p.b.end(), whatswhere);
        int move = make_comp_move(me);
        const std::vector<int> &mustplay = !theirlines.empty() ? theirlines : mylines;
        if (!mustplay.empty()) {
            EXPECT_NE(std::find(mustplay.begin(), mustplay.end(), move), mustplay.end())
                << show(p.b) << " to move " << me << " played " << move;
        }
    }
    EXPECT_EQ(lowest, -18570);
    EXPECT_EQ(highest, 640593);
}

} // namespace
