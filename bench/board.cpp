// The benchmarks run the search without the rest of the game, so they hold
// the board that make_comp_move reads.
#include "game/game.h"

int whatswhere[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
