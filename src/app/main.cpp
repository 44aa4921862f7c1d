// main.cpp -- start-up, the choice of skin, and the hand-over to the menu at exit
#include "app/app.h"

#include "ai/ai.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

// Registered with atexit, so that every end after SDL started releases the
// skin, shuts the libraries down and returns to the platform's menu; once.
static void Terminate()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Before SDL puts the default actions back: one held back now would
    // otherwise end the process before the menu takes its place, and the
    // menu would inherit them held.
    releasequitsignals();
    if (background)
        SDL_FreeSurface(background);
    if (sprites)
        SDL_FreeSurface(sprites);
    if (font)
        TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    runmenu();
    printf("Good bye world, VEP quitting!\n");
}

static void startsdl()
{
    // The threads SDL and a GL driver start now take none of the signals
    // the waits block for (see holdquitsignals); one that comes meanwhile
    // is let in at the end.
    holdquitsignals();
    if (SDL_Init(sdlsubsystems()) < 0) {
        printf("Couldn't initialize SDL: %s\n", SDL_GetError());
        exit(1);
    }
    atexit(Terminate);
    quitonhangup();
    SDL_ShowCursor(SDL_DISABLE);
    screen = SDL_SetVideoMode(320, 240, 16, videoflags());
    if (!screen) {
        printf("Couldn't set 320x240x16 video mode: %s\n", SDL_GetError());
        exit(2);
    }
    // Exit handlers run last registered first, and the video driver's
    // libraries (a GL driver behind SDL2's KMS/DRM) register theirs while
    // the first picture is presented.  SDL must shut down before those run:
    // SDL2 2.0.14 otherwise tears down a driver already gone and corrupts
    // the heap.  So the new, black screen is presented once and Terminate
    // registered again after that.
    SDL_Flip(screen);
    atexit(Terminate);
    choosepadmapping();
    if (SDL_NumJoysticks() > 0) {
        joy = SDL_JoystickOpen(0);
        if (!joy)
            printf("Couldn't open joystick 0: %s\n", SDL_GetError());
    }
    if (TTF_Init() == -1)
        exit(3);
    SDL_WM_SetCaption("Noughts and Crosses", NULL);
    releasequitsignals();
}

int main(int argc, char **argv)
{
    argc = readoptions(argc, argv);
    // Line by line, so that a log of a run that dies still says how far it got.
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("Starting up VEP.\n");
    startsdl();
    char defaultskin[8] = "default";
    printf("About to check arg lengths:%i\n", argc);
    chooseskin(argc, argv, defaultskin);
    printf("Well I tried loadskin\n");

    fillcangoto();
    for (int i = 0; i < 9; i++)
        whatswhere[i] = 1;
    apply_surface(0, 0, background, screen, NULL);
    whoplayers[0] = whoplayers[1] = 0;
    showplayers(false);
    if (SDL_Flip(screen) == -1)
        return 1;
    repaintsoon();

    fillscores();
    mainloop();
    return 0;
}
