// checkwin.cpp -- the end of a game: completed lines, full boards and the win line
#include "game/game.h"

#include "render/render.h"
#include "skin/skin.h"

#include <cstdio>

enum LineKind { HORIZONTAL, VERTICAL, FALLING, RISING };

struct Line {
    int cells[3];
    LineKind kind;
};

// Tested in this order; the image drawn is that of the last completed line.
static const Line lines[8] = {
    {{0, 1, 2}, HORIZONTAL}, {{3, 4, 5}, HORIZONTAL}, {{6, 7, 8}, HORIZONTAL},
    {{0, 3, 6}, VERTICAL},   {{1, 4, 7}, VERTICAL},   {{2, 5, 8}, VERTICAL},
    {{0, 4, 8}, FALLING},    {{2, 4, 6}, RISING},
};

static bool complete(const Line &line)
{
    int a = whatswhere[line.cells[0]];
    return a != 1 && a == whatswhere[line.cells[1]] && a == whatswhere[line.cells[2]];
}

// Where the line image of a completed line goes: rows and columns through
// the middle of their squares, diagonals from the corner of square 0.
static SDL_Rect lineposition(const Line &line)
{
    const SDL_Rect &first = squares[line.cells[0]];
    SDL_Rect at = {first.x, first.y, 0, 0};
    if (line.kind == HORIZONTAL)
        at.y = Sint16(first.y + squares[0].h / 2);
    else if (line.kind == VERTICAL)
        at.x = Sint16(first.x + squares[0].w / 2);
    else {
        at.x = squares[0].x;
        at.y = squares[0].y;
    }
    return at;
}

// The line's image onto the screen, without a flip.
static void drawlineimage(const Line &line)
{
    SDL_Rect at = lineposition(line);
    SDL_Surface *image = NULL;
    if (line.kind == HORIZONTAL)
        image = horzline;
    else if (line.kind == VERTICAL)
        image = vertline;
    else
        image = load_image(line.kind == FALLING ? diag2.c_str() : diag1.c_str());
    apply_surface(at.x, at.y, image, screen, NULL);
    // The diagonal images are read for each drawing and never kept.
    if (line.kind == FALLING || line.kind == RISING)
        SDL_FreeSurface(image);
}

static void drawline(const Line &line)
{
    presentcursor(currentsqr, true);
    drawlineimage(line);
    if (SDL_Flip(screen) == -1)
        printf("Error flipping the screen in the checkwin function\n");
}

void drawwinline()
{
    const Line *last = NULL;
    for (int i = 0; i < 8; i++)
        if (complete(lines[i]))
            last = &lines[i];
    if (last)
        drawlineimage(*last);
}

bool checkwin()
{
    const Line *last = NULL;
    for (int i = 0; i < 8; i++) {
        if (!complete(lines[i]))
            continue;
        setwin(whatswhere[lines[i].cells[0]]);
        last = &lines[i];
    }
    if (last) {
        drawline(*last);
        return true;
    }
    for (int i = 0; i < 9; i++)
        if (whatswhere[i] == 1)
            return false;
    setwin(2);
    return true;
}
