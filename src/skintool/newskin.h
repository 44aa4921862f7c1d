// newskin.h -- noughts-skin new: a new skin, a copy of another, made where
// the game will find it
#ifndef NOUGHTS_SKINTOOL_NEWSKIN_H
#define NOUGHTS_SKINTOOL_NEWSKIN_H

// The command with its arguments (after the word "new"); returns the exit
// status: 0 made, 1 not made, 2 a bad command line.
int newcommand(int argc, char **argv);

#endif
