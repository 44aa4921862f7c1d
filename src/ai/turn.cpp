// turn.cpp -- the computer's turn: choosing a square, pacing, continuous play
#include "ai/ai.h"

#include "app/app.h"
#include "game/game.h"
#include "render/render.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// The k-th empty square of the board in ascending order, k counted from 0.
static int emptysquare(int k)
{
    for (int square = 0; square < 9; square++)
        if (whatswhere[square] == 1 && k-- == 0)
            return square;
    return currentsqr;
}

// The random computer picks from its free-square list.  Clearing the board
// in mid-game leaves that list short, and it can run out while squares are
// still empty; the pick is then made among the empty squares themselves.
static int randompick()
{
    srand(SDL_GetTicks());
    int r = rand();
    if (sqrsleft >= 0)
        return aisqrs[r % (sqrsleft + 1)];
    int empty = 0;
    for (int i = 0; i < 9; i++)
        empty += whatswhere[i] == 1;
    return empty > 0 ? emptysquare(r % empty) : currentsqr;
}

void aiplayer(int mark)
{
    presentcursor(currentsqr, true);
    int type = whoplayers[mark + 1];
    if (type == 1)
        currentsqr = randompick();
    else if (type == 2)
        currentsqr = make_comp_move(mark);
    else
        printf("Erm, something wrong here, value other then 1 or 2 for whoplayer[%i]\n", mark + 1);
    placepiece();
    if (happening)
        presentcursor(currentsqr, false);
}

bool computertomove()
{
    return happening && whoplayers[whoseturn ? 0 : 1] > 0;
}

void computerturn()
{
    // A request to quit that came since the queue was drained: nobody is
    // left to see the move.
    if (!computertomove() || quitasked())
        return;
    aiplayer(whoseturn ? -1 : 0);
    if (pausetime > 0 && happening && aiall) {
        wait(pausetime);
        pausetime -= 10;
    }
    showplayers(true);
    // Asked to quit during the pause: no message screen, no next game.
    if (quitasked())
        return;
    if (aionly && !happening) {
        if (draws == 1) {
            aidraws();
            draws = 0;
            pausetime = 1000;
        }
        startgame();
    }
}
