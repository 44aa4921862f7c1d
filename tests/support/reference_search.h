// reference_search.h -- the searching computer's evaluation as a plain
// recursion over the whole game tree, kept as the yardstick that the fast
// search in src/ai is checked and measured against.  Boards are nine ints as
// in whatswhere: 1 empty, 0 and -1 the marks.
#ifndef NOUGHTS_TESTS_REFERENCE_SEARCH_H
#define NOUGHTS_TESTS_REFERENCE_SEARCH_H

// The mark of the first complete line (columns, rows, 0-4-8, 2-4-6), or 1.
int reference_who_wins(const int *board);

// The score for the side placing mark on square, found by walking every
// reply below it.  The board is not changed.
int reference_simulate(int *board, int mark, int square);

// The square the searching computer plays for mark on board, or -1 when no
// square is empty.
int reference_make_comp_move(const int *board, int mark);

// One level of the same rule, with each reply scored by the given function
// instead of by the recursion.  Fed the fast simulate, it checks that every
// score of the fast path follows from the fast path's own reply scores, which
// for all boards at once proves it equal to the full recursion.
using replyscorer = int (*)(int *board, int mark, int square);
int reference_score_one_level(int *board, int mark, int square, replyscorer reply);

#endif
