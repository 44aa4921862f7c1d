// failure.cpp -- the screens shown when no skin at all can be loaded
#include "app/app.h"

#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"

#include <cstdio>
#include <cstdlib>

static void drawlines(const char *const lines[], const SDL_Rect positions[], int count)
{
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *text[8] = {};
    for (int i = 0; i < count && i < 8; i++) {
        text[i] = TTF_RenderText_Solid(font, lines[i], white);
        apply_surface(positions[i].x, positions[i].y, text[i], screen, NULL);
    }
    if (SDL_Flip(screen) == -1)
        printf("Error flipping the screen within unable to load requested skin\n");
    for (int i = 0; i < 8; i++)
        SDL_FreeSurface(text[i]);
}

bool waitforstart(const char *each)
{
    bool started = false, quit = false;
    SDL_Event event;
    while (!started && !quit) {
        // A failed wait fills in no event: nothing to look at.
        if (!waitpad(&event))
            continue;
        do {
            bool start = event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == PAD_START;
            // A closed window, or SIGTERM from a session or a port's
            // launcher: nobody is left to press Start.
            bool asked = event.type == SDL_QUIT;
            if ((start || asked) && each)
                printf("%s", each);
            started = started || start;
            quit = quit || asked;
        } while (pollpad(&event));
    }
    return quit;
}

void failurescreen(const char *const lines[], const SDL_Rect positions[], int count, int status)
{
    ensurefont();
    drawlines(lines, positions, count);
    // Asked to quit instead of Start, the screen ends all the same: the
    // status still says that no skin loaded.
    waitforstart("Exiting as we couldn't load the default skin\n");
    exit(status);
}

void requestedskinfailed()
{
    static const char *const lines[] = {
        "Unable to load the requested skin.", "Also unable to load default skin.", "Press Start to exit."};
    static const SDL_Rect at[] = {{5, 5, 0, 0}, {5, 45, 0, 0}, {5, 85, 0, 0}};
    failurescreen(lines, at, 3, 7);
}

void defaultskinfailed()
{
    static const char *const lines[] = {"Unable to load the default skin.", "Press Start to exit"};
    static const SDL_Rect at[] = {{0, 0, 0, 0}, {0, 40, 0, 0}};
    failurescreen(lines, at, 2, 8);
}
