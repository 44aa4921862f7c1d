// ai.h -- the computer players
//
// The searching computer scores each empty square by the value to the
// opponent of the opponent's mark there, and plays the square its opponent
// would value most (ties to the lowest square).  A board is nine ints as in
// whatswhere: 1 empty, 0 and -1 the marks.
#ifndef NOUGHTS_AI_H
#define NOUGHTS_AI_H

// The mark of a completed line on the board (columns, rows, then the
// diagonals 0-4-8 and 2-4-6 tested in that order), or 1 when there is none.
int who_wins(int *board);

// Works out the score of every board into the searching computer's table, so
// that a move is a handful of lookups.  main calls it once at start-up; the
// first search fills the table itself when nothing has.
void fillscores();

// The score, for the side placing mark, of placing it on square (which must
// be empty).  The board is not changed.
int simulate(int *board, int mark, int square);

// The square the searching computer plays for mark on whatswhere, or -1
// when no square is empty.
int make_comp_move(int mark);

// Makes one computer move for the side placing mark, through placepiece.
void aiplayer(int mark);

// True when a game is in progress and the side to move is a computer.
bool computertomove();

// Runs once per pass of the main loop, after the event queue is drained:
// moves for a computer whose turn it is, paces games between computers and
// starts the next game of continuous computer play.  Does nothing once a
// quit event waits in the queue, and stops after the pause when one came
// during it.
void computerturn();

#endif
