// board.cpp -- the squares of the board and the cursor highlight
#include "render/render.h"

#include "game/game.h"
#include "render/tempsurface.h"
#include "skin/skin.h"

#include <cstdio>

int cangoto[9][4];

void fillcangoto()
{
    // The board wraps: a step off one edge comes back in at the opposite one.
    for (int square = 0; square < 9; square++) {
        int r = square / 3, c = square % 3;
        cangoto[square][0] = 3 * ((r + 2) % 3) + c;
        cangoto[square][1] = 3 * r + (c + 1) % 3;
        cangoto[square][2] = 3 * ((r + 1) % 3) + c;
        cangoto[square][3] = 3 * r + (c + 2) % 3;
    }
}

static SDL_Rect *piececlip(int cell)
{
    if (cell == -1)
        return &clip[0];
    if (cell == 0)
        return &clip[1];
    return NULL;
}

// One square onto the screen, without a flip.
static void drawsquare(int square, bool erase)
{
    SDL_Surface *tile = tempsurface(squares[0].w, squares[0].h, "");
    int cell = whatswhere[square];
    SDL_Rect *piece = piececlip(cell);
    if (erase) {
        SDL_Rect area = {squares[square].x, squares[square].y, squares[0].w, squares[0].h};
        apply_surface(0, 0, background, tile, &area);
    } else {
        Uint32 colour = cell == 1 ? SDL_MapRGB(tile->format, 0, 255, 0) : SDL_MapRGB(tile->format, 255, 0, 0);
        SDL_FillRect(tile, NULL, colour);
    }
    if (piece)
        apply_surface(0, 0, sprites, tile, piece);
    apply_surface(squares[square].x, squares[square].y, tile, screen, NULL);
    SDL_FreeSurface(tile);
}

void presentcursor(int square, bool erase)
{
    drawsquare(square, erase);
    if (SDL_Flip(screen) == -1)
        printf("Error flipping the screen with the cursor\n");
}

void drawboard()
{
    for (int square = 0; square < 9; square++)
        drawsquare(square, true);
}

void movecursor(int direction)
{
    printf("From Sqr:%i\n", currentsqr);
    printf("Moving:%i\n", direction);
    printf("Going to:%i\n", cangoto[currentsqr][direction]);
    printf("-------------------\n");
    presentcursor(currentsqr, true);
    currentsqr = cangoto[currentsqr][direction];
    presentcursor(currentsqr, false);
}
