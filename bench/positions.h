// Positions the benchmarks choose a move on, the empty board first: with no
// piece down the plain recursion walks the whole game tree, its worst case.
#ifndef NOUGHTS_BENCH_POSITIONS_H
#define NOUGHTS_BENCH_POSITIONS_H

struct benchposition {
    const char *name;
    int board[9]; // 1 empty, -1 and 0 the marks
    int mark;     // the side to move
};

inline const benchposition benchpositions[] = {
    {"empty", {1, 1, 1, 1, 1, 1, 1, 1, 1}, -1},
    {"opponent_on_1", {1, 0, 1, 1, 1, 1, 1, 1, 1}, -1},
    // One piece each, the preferred square taken: the opening rule gives way
    // to the search.
    {"centre_against_corner", {1, 1, 1, 1, -1, 1, 1, 1, 0}, -1},
    {"two_each", {0, 0, 1, 1, -1, 1, 1, 1, -1}, -1},
};

#endif
