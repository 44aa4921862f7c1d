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
// loader, and put back by replaceskin when a new skin fails (font also by
// the last-resort font paths of the failure screens and the draw message
// screen).
#ifndef NOUGHTS_SKIN_H
#define NOUGHTS_SKIN_H

#include <cstddef>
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
extern std::string loadedskin;    // the name the last successful load was given; empty before one

// Whether a skin name is short enough for the loader (longestskinname); the
// loader refuses a longer one with "Skin and path to long for variable".
bool skinnamefits(const std::string &name);

// Whether the folder skins/NAME is hidden from the game, which lists as
// skins only folders whose names begin with no '.' ("." and ".." among
// them).
bool hiddenskinname(const std::string &name);

// Why no skin can be called name, or "" when one can: a name the loader
// refuses as too long, a hidden one, one holding a '/' (a path, not a
// folder under skins/) or a NUL byte (the loader would read less of it).
std::string skinnameproblem(const std::string &name);

// Loads the skin skins/NAME.  Prints its progress on stdout.  Returns true
// when exactly 25 lines were accepted and a font is open.  Falls back to
// quib.ttf at 18 points when the skin's font will not open, and ends the
// program with status 1 when that will not open either.
bool loadskin(const char *name);

// Loads the skin skins/NAME with loadskin into a fresh skin state, as the
// first load of a run sees it, and puts it in place only when it loaded
// whole: the skin that was in place is then released, images and font.
// Otherwise that skin stays exactly as it was and whatever the failed load
// made is released, so the screen never mixes two skins.  Returns whether
// the new skin is in place.
bool replaceskin(const char *name);

// The longest skin name loadskin takes (237 characters).
extern const size_t longestskinname;

// The most bytes and lines loadskin reads of config.txt.  A file that goes
// on past either is refused: loadskin prints a line that says so and gives
// false, whatever the lines before it held.
extern const size_t longestconfig;
extern const int mostconfiglines;

// The format of config.txt, one entry per key.  The loader is driven by
// this table, and the skin checker (noughts-skin check) reads the same one,
// so the two cannot disagree about what a line must hold.
enum SkinKind { SKIN_IMAGE, SKIN_PATH, SKIN_FIXED };

// A fixed-length value, written as a pattern of its bytes: 'D' a decimal
// digit (anything else reads as 0), 'H' an upper-case hexadecimal digit
// (anything else reads as 0), ',' a separator (never looked at).  A value of
// another length fails its line.
struct SkinLayout {
    const char *name;     // "rectangle"
    const char *form;     // how people write it: "xxx,yyy,www,hhh"
    const char *pattern;  // "DDD,DDD,DDD,DDD"
    const char *example;  // a value that fits: "246,147,064,020"
};

struct SkinKey {
    char key;                            // the line's first character
    const char *meaning;                 // what the line sets, for people
    SkinKind kind;
    const SkinLayout *layout;            // SKIN_FIXED: the value's layout
    SDL_Surface **image;                 // SKIN_IMAGE: the variable that owns the surface
    std::string *path;                   // SKIN_PATH: the variable that keeps the file's path
    void (*store)(const int *fields);    // SKIN_FIXED: writes the value's fields to its variables
    const char *before;                  // printed with the file's path before the work, or null
    const char *failure;                 // printed when the line fails
};

extern const SkinKey skinkeys[];     // a to z without q, in that order
extern const int skinkeycount;       // 25: a skin gives exactly one line per key

// The entry of a line's first character, or null for a character that is
// no key (q, upper case, '#', ...): the loader ignores such lines.
const SkinKey *findskinkey(char c);

// The number of bytes a value of the layout must have.
size_t layoutlength(const SkinLayout *layout);

// The most fields a layout has: the nine square positions.
const int maxskinfields = 18;

// Reads the fields of a value of the layout's length, in order, as the game
// reads them: 'D' fields with str2int, 'H' fields with hex2int.  Returns how
// many it wrote to fields.
int readskinfields(const SkinLayout *layout, const std::string &value, int *fields);

// Whether a path line naming path passes: the file opens for reading (a
// directory does) and is no pipe, socket or device.
bool skinfileopens(const std::string &path);

// Opens the font file at path at size points as the loader opens a skin's
// font; null when the file does not open (skinfileopens), goes on past
// largestskinfile bytes, or is no font.
TTF_Font *openskinfont(const std::string &path, int size);

// Opens the last-resort font quib.ttf at 18 points into font when font
// holds none; prints "No font could be loaded" and ends the program with
// status 1 when that fails too.
void ensurefont();

// Two hexadecimal digits (0-9, A-F; anything else reads as 0) to 0..255.
int hex2int(char high, char low);

// Three decimal digits (anything else reads as 0) to 0..999.
int str2int(char a, char b, char c);

#endif
