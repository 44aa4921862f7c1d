// game.h -- the game state and the rules that change it
//
// A square index runs 0..8 row by row from the top left.  A board cell holds
// 1 when empty, -1 or 0 for the two marks.  The side placing -1 plays with
// the skin's first sprite and its wins count in owins; the side placing 0
// plays with the second sprite and its wins count in xwins.
#ifndef NOUGHTS_GAME_H
#define NOUGHTS_GAME_H

// Reset by every game start (startgame, with clearscreen emptying the board):
extern int whatswhere[9];  // the board
extern bool happening;     // true while a game is in progress (play mode), false in setup mode
extern int sqrsleft;       // index of the last valid entry of aisqrs
extern int aisqrs[9];      // the empty squares in ascending order, kept while a computer plays

// Kept from game to game for the whole run:
extern bool whoseturn;     // true: the side placing -1 (type whoplayers[0]) moves, or is selected in setup
extern int currentsqr;     // the cursor square
extern int xwins;          // wins by the side placing 0
extern int owins;          // wins by the side placing -1
extern int draws;          // drawn games
extern int whoplayers[2];  // player types: 0 human, 1 random computer, 2 searching computer
extern bool aionly;        // continuous computer play: games between computers follow one another
extern bool aiall;         // both sides are computers
extern int pausetime;      // milliseconds of pause after each move between two computers

// Adds one result: 0 a win for the side placing 0, -1 a win for the side
// placing -1, 2 a draw; any other value adds nothing.
void setwin(int result);

// Places the mark of the side to move on currentsqr; ends the game or passes
// the turn.  Outside a game, or on a taken square, prints a refusal and
// changes nothing.
void placepiece();

// Takes currentsqr out of the free-square list (sqrsleft already lowered).
void updateaisquares();

// Starts a game from setup mode.
void startgame();

// Tallies every completed line (or a draw on a full board), draws the win
// line of the last one, and returns true when the game is over.
bool checkwin();

// Draws the win line of the last completed line on the board again,
// without a flip; draws nothing when no line is complete.
void drawwinline();

#endif
