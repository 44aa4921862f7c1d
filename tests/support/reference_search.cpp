// reference_search.cpp -- the searching computer as a plain recursion: no
// table, no pruning, nothing kept between calls.  Slow on purpose; it is the
// meaning of every score, so it stays as simple as the rule it follows.
#include "support/reference_search.h"

namespace {

const int emptycell = 1;

// Shared by the recursion and by the one-level check, so that both follow
// exactly one copy of the rule.  A lambda type as Reply keeps the recursion a
// direct call, so that benchmarks compare against a fair plain recursion.
template <typename Reply>
int score(int *board, int mark, int square, Reply reply)
{
    int copy[9];
    for (int i = 0; i < 9; ++i)
        copy[i] = board[i];
    copy[square] = mark;

    if (reference_who_wins(copy) == mark)
        return 65000;

    int filled = 0;
    for (int i = 0; i < 9; ++i)
        if (copy[i] != emptycell)
            ++filled;

    int other = mark == -1 ? 0 : -1;
    if (filled == 9)
        return 0;

    int total = 0;
    bool firstnegative = true;
    for (int i = 0; i < 9; ++i) {
        if (copy[i] != emptycell)
            continue;
        int r = reply(copy, other, i) / filled;
        if (r < 0 && firstnegative) {
            firstnegative = false;
            r = 0;
        }
        total -= r;
    }
    return total;
}

} // namespace

int reference_who_wins(const int *b)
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

int reference_simulate(int *board, int mark, int square)
{
    return score(board, mark, square,
                 [](int *b, int m, int s) { return reference_simulate(b, m, s); });
}

int reference_score_one_level(int *board, int mark, int square, replyscorer reply)
{
    return score(board, mark, square, reply);
}

int reference_make_comp_move(const int *board, int mark)
{
    int own = 0;
    int lastown = -1;
    for (int i = 0; i < 9; ++i)
        if (board[i] == mark) {
            ++own;
            lastown = i;
        }
    if (own == 1) {
        int preferred = lastown == 4 ? 8 : 4;
        if (board[preferred] == emptycell)
            return preferred;
    }

    int copy[9];
    for (int i = 0; i < 9; ++i)
        copy[i] = board[i];
    int other = mark == -1 ? 0 : -1;
    int best = -2000000000;
    int chosen = -1;
    for (int j = 0; j < 9; ++j) {
        if (copy[j] != emptycell)
            continue;
        int s = reference_simulate(copy, other, j);
        if (s > best) {
            best = s;
            chosen = j;
        }
    }
    return chosen;
}
