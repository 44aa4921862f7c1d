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
    else
        at = {squares[0].x, squares[0].y, 0, 0};
    return at;
}

static void drawline(const Line &line)
{
    presentcursor(currentsqr, true);
    SDL_Rect at = lineposition(line);
    SDL_Surface *image = nullptr;
    if (line.kind == HORIZONTAL)
        image = horzline;
    else if (line.kind == VERTICAL)
        image = vertline;
    else
        image = load_image(line.kind == FALLING ? diag2.c_str() : diag1.c_str());
    apply_surface(at.x, at.y, image, screen, nullptr);
    if (SDL_Flip(screen) == -1)
        printf("Error flipping the screen in the checkwin function\n");
    // The diagonal images are read for each drawing and never kept.
    if (line.kind == FALLING || line.kind == RISING)
        SDL_FreeSurface(image);
}

bool checkwin()
{
    const Line *last = nullptr;
    for (const Line &line : lines) {
        if (!complete(line))
            continue;
        setwin(whatswhere[line.cells[0]]);
        last = &line;
    }
    if (last) {
        drawline(*last);
        return true;
    }
    for (int cell : whatswhere)
        if (cell == 1)
            return false;
    setwin(2);
    return true;
}
