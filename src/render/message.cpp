// message.cpp -- the typed-out message screen shown after a drawn computer game
#include "render/render.h"

#include "app/app.h"
#include "render/tempsurface.h"
#include "skin/skin.h"

#include <cstdio>
#include <cstdlib>

static const char message[] =
    "A strange game.\nThe only way to win\nis not to play...\n\n\n(Press Start to continue)";

// Draws the message one character at a time, each measured on its own, with
// a pause after each so that it reads as typed.  A request to quit stops the
// typing: nobody may be left to read it.
static void typemessage()
{
    SDL_Color white = {255, 255, 255, 0};
    int x = 0, y = 0, w = 0, h = 0;
    for (const char *c = message; *c; c++) {
        if (*c == '\n') {
            y += h;
            x = 0;
            w = 0;
            continue;
        }
        x += w;
        char one[2] = {*c, '\0'};
        if (TTF_SizeText(font, one, &w, &h) != 0) {
            w = 8;
            h = 15;
        }
        SDL_Surface *glyph = TTF_RenderText_Solid(font, one, white);
        apply_surface(x, y, glyph, screen, NULL);
        if (SDL_Flip(screen) == -1)
            exit(1);
        SDL_FreeSurface(glyph);
        wait(100);
        if (quitasked())
            return;
    }
}

void aidraws()
{
    ensurefont();
    SDL_Surface *backdrop = tempsurface(320, 240, ", when making silly addition bg");
    apply_surface(0, 0, backdrop, screen, NULL);
    typemessage();
    SDL_FreeSurface(backdrop);
    if (waitforstart(NULL)) {
        // Handed back to the main loop, which ends the game with it as it
        // ends on a quit event anywhere else.
        SDL_Event quit;
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}
