// loop.cpp -- the main loop: events, the button dispatch and the computer's turn
#include "app/app.h"

#include "ai/ai.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"

#include <cstdio>

SDL_Joystick *joy;

bool quitasked()
{
    SDL_Event event;
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

InputWaitResult (*waithook)(long ms, Uint32 mask) = waitforinput;
Uint32 (*clockhook)() = SDL_GetTicks;

// Sleeps until the time is up or a request to quit comes: the pause
// between two computers' moves lasts up to a second, and a closed window or
// SIGTERM must not wait that long for it to end.  Other events stay queued
// for the main loop.
static void delayunlessquit(Uint32 ms)
{
    Uint32 start = clockhook();
    while (!quitasked()) {
        Uint32 gone = clockhook() - start;
        if (gone >= ms)
            return;
        waithook(long(ms - gone), SDL_QUITMASK);
    }
}

void (*delayhook)(Uint32 ms) = delayunlessquit;

void wait(long ms)
{
    delayhook(Uint32(ms));
}

static void recomputeaiall()
{
    aiall = whoplayers[0] > 0 && whoplayers[1] > 0;
}

// Up and down in setup mode cycle the selected side's type: human, random
// computer, searching computer.
static void cycletype(int step)
{
    int &type = whoplayers[whoseturn ? 0 : 1];
    type = (type + step + 3) % 3;
    recomputeaiall();
}

static void clearboard()
{
    clearscreen();
    if (happening && !aionly) {
        currentsqr = 4;
        presentcursor(4, false);
    }
}

static void clearscores()
{
    xwins = owins = draws = 0;
    updatescore(true);
}

static void continuousplay()
{
    if (happening) {
        aionly = false;
    } else if (whoplayers[0] > 0 && whoplayers[1] > 0) {
        aionly = true;
        startgame();
    }
}

// In a game the four directions move the cursor; in setup mode up and down
// change the selected side's type, left and right select the other side.
static void direction(int cursormove, int typestep)
{
    if (happening)
        movecursor(cursormove);
    else if (typestep != 0)
        cycletype(typestep);
    else
        whoseturn = !whoseturn;
}

static void dispatch(int button, bool &quit)
{
    switch (button) {
    case PAD_UP: direction(0, +1); break;
    case PAD_LEFT: direction(3, 0); break;
    case PAD_DOWN: direction(2, -1); break;
    case PAD_RIGHT: direction(1, 0); break;
    case PAD_START:
        printf("User pressed Start, exiting\n");
        quit = true;
        break;
    case PAD_L: continuousplay(); break;
    case PAD_R:
        if (happening)
            printf("The %d key was pressed!\n-----------\n", button);
        else
            nextskin();
        break;
    case PAD_A:
        if (!happening)
            startgame();
        break;
    case PAD_B:
    case PAD_CLICK: placepiece(); break;
    case PAD_X: clearboard(); break;
    case PAD_Y: clearscores(); break;
    default: printf("The %d key was pressed!\n-----------\n", button); break;
    }
}

void handleevent(const SDL_Event &event, bool &quit)
{
    if (event.type == SDL_JOYBUTTONDOWN)
        dispatch(event.jbutton.button, quit);
    else if (event.type == SDL_QUIT)
        quit = true;
    showplayers(true);
}

static Uint32 repaintgap;   // 0 when no presentation is due
static Uint32 repaintat;

void repaintsoon()
{
    repaintgap = 100;
    repaintat = clockhook() + repaintgap;
}

// waitpad, presenting the screen again when repaintsoon() set a time for
// it: the next presentation is the wait's time limit, and with none due
// the wait has none.
static int waitrepainting(SDL_Event *event)
{
    while (!pollpad(event)) {
        long left = repaintgap ? long(Sint32(repaintat - clockhook())) : -1;
        if (repaintgap && left <= 0) {
            SDL_Flip(screen);
            repaintgap = repaintgap < 3200 ? repaintgap * 2 : 0;
            repaintat = clockhook() + repaintgap;
            continue;
        }
        waithook(left, SDL_ALLEVENTS);
    }
    return 1;
}

void mainpass(bool &quit)
{
    SDL_Event event;
    // With no computer to move the pass would find nothing to do until the
    // next event, so wait for it rather than spin.
    if (!computertomove() && waitrepainting(&event))
        handleevent(event, quit);
    while (pollpad(&event))
        handleevent(event, quit);
    // Once asked to quit, the game makes no further move and no pause.
    if (!quit)
        computerturn();
}

void mainloop()
{
    bool quit = false;
    while (!quit)
        mainpass(quit);
}
