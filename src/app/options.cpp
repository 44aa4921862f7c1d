// options.cpp -- the game's command line before the skin: --help, --version and "--"
#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef NOUGHTS_VERSION
#define NOUGHTS_VERSION "unknown"
#endif

static const char helptext[] =
    "usage: noughts [SKIN]\n"
    "       noughts --help | --version\n"
    "\n"
    "Noughts and crosses for two sides, each a Human, a Random CPU or a Smart\n"
    "CPU.  Everything on screen comes from a skin: the folder skins/SKIN in\n"
    "the working directory, holding config.txt and the images and font it\n"
    "names.  Without SKIN the game starts with the skin last chosen with R;\n"
    "when that or SKIN does not load, with \"default\".  Put -- before a SKIN\n"
    "whose name begins with '-'.\n"
    "\n"
    "Where the skins are: started as ./noughts in a game folder, in its\n"
    "skins/; started as the installed noughts (/usr/games/noughts), in\n"
    "/usr/share/games/noughts/skins and the user's own\n"
    "~/.local/share/noughts/skins ($XDG_DATA_HOME/noughts/skins), a user's\n"
    "skin winning over a shipped one of the same name; on a handheld, in the\n"
    "skins/ folder beside the game (the port's noughts/skins/, the OPK's\n"
    "own).  noughts-skin list shows them all.\n"
    "\n"
    "Setup: Up goes through the selected side's player types, Human, Random\n"
    "CPU and Smart CPU, and Down back; left and right select the side that\n"
    "moves first, A starts a game, L starts computer-only play, R changes to\n"
    "the next skin.  In a game the arrows move the cursor and B places a\n"
    "piece.  X clears the board, Y the scores, Start quits.  On a keyboard:\n"
    "the arrows, a, b, x, y, l, r, and Return or Escape for Start, also on\n"
    "the screens that say \"Press Start\".\n"
    "\n"
    "Exit status: 0 the player quit; 1 SDL did not start, a screen could not be\n"
    "drawn or no font could be opened; 2 no 320x240 16-bit screen, or a bad\n"
    "command line; 3 the font library did not start; 7 neither SKIN nor the\n"
    "default skin loads; 8 the default skin does not load.\n";

static void dropargument(int &argc, char **argv, int at)
{
    for (int i = at; i < argc; i++)
        argv[i] = argv[i + 1];
    argc--;
}

int readoptions(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--") == 0) {
            dropargument(argc, argv, i);
            return argc;
        }
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            fputs(helptext, stdout);
            exit(0);
        }
        if (strcmp(arg, "--version") == 0) {
            printf("noughts %s\n", NOUGHTS_VERSION);
            exit(0);
        }
        // "-" alone is a name, as it is to most tools.
        if (arg[0] == '-' && arg[1] != '\0') {
            fprintf(stderr, "noughts: unknown option '%s'\nTry 'noughts --help'.\n", arg);
            exit(2);
        }
    }
    return argc;
}
