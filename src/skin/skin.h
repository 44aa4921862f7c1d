// skin.h -- the skin state and the loader that fills it from a skin's config.txt
//
// A skin is a directory skins/NAME in the working directory.  Its config.txt
// holds one keyed line per setting ("e alpha colour=FF,00,FF"): the key is
// the first character, the value everything after the first '='.  loadskin
// reads the file line by line, loading images and checking files as it goes,
// and succeeds when exactly 25 lines were accepted.  Nothing is reset between
// loads: a key a file lacks leaves its variables as an earlier load left them,
// and a failed load leaves whatever its lines wrote.
//
// Every variable below lives for the whole run and is written only by the
// loader (font also by the last-resort font paths of the failure screens and
// the draw message screen).
#ifndef NOUGHTS_SKIN_H
#define NOUGHTS_SKIN_H

#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

extern SDL_Surface *background;  // full-screen image; squares, scores and slots are restored from it
extern SDL_Surface *sprites;     // sheet holding the two piece images
extern SDL_Surface *players;     // sheet holding the three player-type labels
extern SDL_Surface *horzline;    // win line over a row
extern SDL_Surface *vertline;    // win line over a column
extern std::string diag1;        // path of the win line over the diagonal 2-4-6, loaded when drawn
extern std::string diag2;        // path of the win line over the diagonal 0-4-8, loaded when drawn

extern int ared, agreen, ablue;  // colour key given to each image as it is loaded
extern int tred, tgreen, tblue;  // colour of the score figures
extern int bred, bgreen, bblue;  // background colour behind the screen and the score blocks
extern int pred, pgreen, pblue;  // highlight behind the label of the side to move

// Score areas in the order X, O, draw (tallies xwins, owins, draws).  The
// blocks are filled or restored before a redraw; the positions take their
// width and height from the matching block.
extern SDL_Rect xscoreblock, oscoreblock, drawscoreblock;
extern SDL_Rect xscorepos, oscorepos, drawscorepos;

extern SDL_Rect clip[2];        // piece rectangles in sprites: [0] for the mark -1, [1] for the mark 0
extern SDL_Rect squares[9];     // top-left corner of each square; only squares[0] carries the size
extern SDL_Rect playerclip[5];  // [0..2] labels of player types 0..2 in players; [3], [4] the two panel slots

extern TTF_Font *font;          // the font of all text

// Loads the skin skins/NAME.  Prints its progress on stdout.  Returns true
// when exactly 25 lines were accepted and a font is open.  Falls back to
// quib.ttf at 18 points when the skin's font will not open, and ends the
// program with status 1 when that will not open either.
bool loadskin(const char *name);

// Opens the last-resort font quib.ttf at 18 points into font when font
// holds none; prints "No font could be loaded" and ends the program with
// status 1 when that fails too.
void ensurefont();

// Two hexadecimal digits (0-9, A-F; anything else reads as 0) to 0..255.
int hex2int(char high, char low);

// Three decimal digits (anything else reads as 0) to 0..999.
int str2int(char a, char b, char c);

#endif
