// swap.cpp -- changing skins while the game runs, with no half-loaded skin ever in place
#include "skin/skin.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string>

// Everything a load writes, held aside while another skin is tried.
struct SkinState {
    SDL_Surface *background, *sprites, *players, *horzline, *vertline;
    std::string diag1, diag2;
    int acolour[3], tcolour[3], bcolour[3], pcolour[3];
    SDL_Rect xscoreblock, oscoreblock, drawscoreblock;
    SDL_Rect xscorepos, oscorepos, drawscorepos;
    SDL_Rect clip[2], squares[9], playerclip[5];
    TTF_Font *font;
    std::string name;
};

static void copycolour(int *to, int r, int g, int b)
{
    to[0] = r;
    to[1] = g;
    to[2] = b;
}

static void copyrects(SDL_Rect *to, const SDL_Rect *from, int n)
{
    for (int i = 0; i < n; i++)
        to[i] = from[i];
}

static void save(SkinState &s)
{
    s.background = background;
    s.sprites = sprites;
    s.players = players;
    s.horzline = horzline;
    s.vertline = vertline;
    s.diag1 = diag1;
    s.diag2 = diag2;
    copycolour(s.acolour, ared, agreen, ablue);
    copycolour(s.tcolour, tred, tgreen, tblue);
    copycolour(s.bcolour, bred, bgreen, bblue);
    copycolour(s.pcolour, pred, pgreen, pblue);
    s.xscoreblock = xscoreblock;
    s.oscoreblock = oscoreblock;
    s.drawscoreblock = drawscoreblock;
    s.xscorepos = xscorepos;
    s.oscorepos = oscorepos;
    s.drawscorepos = drawscorepos;
    copyrects(s.clip, clip, 2);
    copyrects(s.squares, squares, 9);
    copyrects(s.playerclip, playerclip, 5);
    s.font = font;
    s.name = loadedskin;
}

static void restore(const SkinState &s)
{
    background = s.background;
    sprites = s.sprites;
    players = s.players;
    horzline = s.horzline;
    vertline = s.vertline;
    diag1 = s.diag1;
    diag2 = s.diag2;
    ared = s.acolour[0], agreen = s.acolour[1], ablue = s.acolour[2];
    tred = s.tcolour[0], tgreen = s.tcolour[1], tblue = s.tcolour[2];
    bred = s.bcolour[0], bgreen = s.bcolour[1], bblue = s.bcolour[2];
    pred = s.pcolour[0], pgreen = s.pcolour[1], pblue = s.pcolour[2];
    xscoreblock = s.xscoreblock;
    oscoreblock = s.oscoreblock;
    drawscoreblock = s.drawscoreblock;
    xscorepos = s.xscorepos;
    oscorepos = s.oscorepos;
    drawscorepos = s.drawscorepos;
    copyrects(clip, s.clip, 2);
    copyrects(squares, s.squares, 9);
    copyrects(playerclip, s.playerclip, 5);
    font = s.font;
    loadedskin = s.name;
}

// The state of a run that has loaded nothing yet: no images, no font,
// every colour black and every rectangle empty.
static void clear()
{
    SkinState empty;
    SDL_Rect none = {0, 0, 0, 0};
    empty.background = empty.sprites = empty.players = empty.horzline = empty.vertline = NULL;
    for (int i = 0; i < 3; i++)
        empty.acolour[i] = empty.tcolour[i] = empty.bcolour[i] = empty.pcolour[i] = 0;
    empty.xscoreblock = empty.oscoreblock = empty.drawscoreblock = none;
    empty.xscorepos = empty.oscorepos = empty.drawscorepos = none;
    for (int i = 0; i < 9; i++)
        empty.squares[i] = none;
    for (int i = 0; i < 5; i++)
        empty.playerclip[i] = none;
    empty.clip[0] = empty.clip[1] = none;
    empty.font = NULL;
    restore(empty);
}

static void release(SkinState &s)
{
    SDL_Surface *images[] = {s.background, s.sprites, s.players, s.horzline, s.vertline};
    for (int i = 0; i < 5; i++)
        if (images[i])
            SDL_FreeSurface(images[i]);
    if (s.font)
        TTF_CloseFont(s.font);
}

bool replaceskin(const char *name)
{
    SkinState current;
    save(current);
    clear();
    if (loadskin(name)) {
        release(current);
        return true;
    }
    SkinState failed;
    save(failed);
    release(failed);
    restore(current);
    return false;
}
