// panels.cpp -- the score figures, the whole-screen repaint and the player panel
#include "render/render.h"

#include "game/game.h"
#include "render/tempsurface.h"
#include "skin/skin.h"

#include <cstdio>
#include <cstdlib>

// Skins put both win blocks at (0, 0) to have their score areas restored
// from the background image instead of filled with the background colour.
bool restoresscores(const SDL_Rect &xblock, const SDL_Rect &oblock)
{
    return xblock.x == 0 && xblock.y == 0 && oblock.x == 0 && oblock.y == 0;
}

static void clearscores()
{
    if (restoresscores(xscoreblock, oscoreblock)) {
        SDL_Rect *areas[] = {&xscorepos, &oscorepos, &drawscorepos};
        for (int i = 0; i < 3; i++)
            apply_surface(areas[i]->x, areas[i]->y, background, screen, areas[i]);
        return;
    }
    Uint32 colour = SDL_MapRGB(screen->format, Uint8(bred), Uint8(bgreen), Uint8(bblue));
    SDL_Rect blocks[] = {xscoreblock, oscoreblock, drawscoreblock};
    for (int i = 0; i < 3; i++)
        SDL_FillRect(screen, &blocks[i], colour);
}

static void drawtally(int tally, const SDL_Rect &pos)
{
    // Long runs of computer play reach four digits and more: format in full.
    // Each byte of an int gives fewer than three decimal digits; one more
    // place for the sign and one for the terminator.
    char text[sizeof(int) * 3 + 2];
    sprintf(text, "%d", tally);
    SDL_Color colour = {Uint8(tred), Uint8(tgreen), Uint8(tblue), 0};
    SDL_Surface *figure = TTF_RenderText_Solid(font, text, colour);
    apply_surface(pos.x, pos.y, figure, screen, NULL);
    SDL_FreeSurface(figure);
}

void updatescore(bool flip)
{
    clearscores();
    drawtally(xwins, xscorepos);
    drawtally(owins, oscorepos);
    drawtally(draws, drawscorepos);
    if (flip && SDL_Flip(screen) == -1)
        printf("Error flipping the screen within updatescore\n");
}

void clearscreen()
{
    for (int i = 0; i < 9; i++)
        whatswhere[i] = 1;
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, Uint8(bred), Uint8(bgreen), Uint8(bblue)));
    apply_surface(0, 0, background, screen, NULL);
    updatescore(false);
    SDL_Flip(screen);
}

void redrawscreen()
{
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, Uint8(bred), Uint8(bgreen), Uint8(bblue)));
    apply_surface(0, 0, background, screen, NULL);
    drawboard();
    updatescore(false);
    showplayers(false);
}

void showplayers(bool flip)
{
    SDL_Surface *highlight = tempsurface(playerclip[0].w, playerclip[0].h, ", when making player type bg");
    for (int slot = 3; slot <= 4; slot++)
        apply_surface(playerclip[slot].x, playerclip[slot].y, background, screen, &playerclip[slot]);
    SDL_FillRect(highlight, NULL, SDL_MapRGB(highlight->format, Uint8(pred), Uint8(pgreen), Uint8(pblue)));

    // The side to move has its label set on the highlight block; the other
    // side's label stands straight over the background.
    int moving = whoseturn ? 0 : 1;
    for (int side = 0; side < 2; side++) {
        SDL_Rect &slot = playerclip[3 + side];
        SDL_Rect *label = &playerclip[whoplayers[side]];
        if (side == moving) {
            apply_surface(0, 0, players, highlight, label);
            apply_surface(slot.x, slot.y, highlight, screen, NULL);
        } else {
            apply_surface(slot.x, slot.y, players, screen, label);
        }
    }
    SDL_FreeSurface(highlight);
    if (flip && SDL_Flip(screen) == -1)
        exit(1);
}
