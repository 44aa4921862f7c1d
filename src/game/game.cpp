// game.cpp -- the game state, placing pieces, the free-square list and game starts
#include "game/game.h"

#include "render/render.h"

#include <cstdio>

int whatswhere[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
bool happening = false;
int sqrsleft = 8;
int aisqrs[9];

bool whoseturn = true;
int currentsqr = 4;
int xwins;
int owins;
int draws;
int whoplayers[2];
bool aionly = false;
bool aiall = false;
int pausetime = 1000;

static bool computerplays()
{
    return whoplayers[0] > 0 || whoplayers[1] > 0;
}

void setwin(int result)
{
    if (result == 0)
        xwins++;
    else if (result == -1)
        owins++;
    else if (result == 2)
        draws++;
}

void placepiece()
{
    if (!happening || whatswhere[currentsqr] != 1) {
        printf("Somehow managed to pick a used square!\n");
        return;
    }
    whatswhere[currentsqr] = whoseturn ? -1 : 0;
    presentcursor(currentsqr, false);
    if (checkwin()) {
        updatescore(true);
        happening = false;
        return;
    }
    // The move that ends a game keeps the turn, so its side opens the next one.
    sqrsleft--;
    whoseturn = !whoseturn;
    if (computerplays())
        updateaisquares();
}

void updateaisquares()
{
    for (int i = 0; i < 9; i++) {
        if (aisqrs[i] != currentsqr)
            continue;
        for (int j = i; j < 8; j++)
            aisqrs[j] = aisqrs[j + 1];
    }
}

void startgame()
{
    clearscreen();
    happening = true;
    presentcursor(currentsqr, false);
    if (computerplays()) {
        for (int i = 0; i < 9; i++)
            aisqrs[i] = i;
        sqrsleft = 8;
    }
    showplayers(true);
}
