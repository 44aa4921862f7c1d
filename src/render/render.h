// render.h -- images, the board squares with the cursor, the score and player
// panels, and the message screen of continuous computer play
//
// Every routine draws straight onto screen.  A routine that needs a surface
// of its own makes a software 16-bit surface with the library's default
// layout and no colour key, and frees it before it returns; when it cannot be
// made, the program ends with status 1 after a "CreateRGBSurface failed: ..."
// line.
#ifndef NOUGHTS_RENDER_H
#define NOUGHTS_RENDER_H

#include <SDL.h>

#include <cstddef>
#include <string>

extern SDL_Surface *screen;  // the 320x240x16 video surface, set once at start-up
extern int cangoto[9][4];    // square reached from each square by a step up, right, down, left

// The memory budget of a skin.  A 320x240 game needs little more than
// 320x240 images; these leave room for a large piece sheet and a background
// well beyond the screen while no skin takes the game past 64 MB at its
// peak, two skins held at once while R changes them included (the original
// handheld's build: 20 MB).
#ifdef NOUGHTS_SMALL_MEMORY
const int largestimage = 1024;                  // the widest and tallest image decoded
const long skinpixels = 512L * 1024;            // the pixels of a skin's images together
const size_t largestimagefile = 3UL << 20;      // the longest image file read
const long jpegscanpixels = 6L * 1024 * 1024;   // a progressive JPEG's pixels times its scans
#else
const int largestimage = 2048;
const long skinpixels = 2048L * 1024;
const size_t largestimagefile = 12UL << 20;
const long jpegscanpixels = 24L * 1024 * 1024;
#endif

// The most bytes the game reads of one font file of a skin.
const size_t largestskinfile = 80UL << 20;

// Pixels load_image may still decode for the skin being loaded: it refuses
// an image whose header claims more and counts off each image it loads.
// The skin loader sets it to skinpixels as each load starts and again when
// it ends, so that a win line loaded for drawing is bounded as one image.
extern long pixelsleft;

// What an image file's header says, read as its decoder will read it.
struct ImageFacts {
    const char *type;    // the decoder: "PNG", "BMP", "JPG", "GIF", "PCX", "TGA", "PNM" or "XPM"
    int w, h;            // the size the header claims
    int bytesperpixel;   // of the picture as decoded, before its conversion
    long extrabytes;     // what the decoder holds beside the picture (a progressive JPEG's coefficients)
    long headbytes;      // XPM: the bytes of its values and colour strings, up to its rows
};

// The most memory decoding and converting the image takes at once.
long imagepeakbytes(const ImageFacts &facts);

// Why the game would not decode an image file that starts with bytes (the
// whole file), as a phrase that follows the file's name ("is a TIFF image:
// the game does not read ..."), or "" when it would.  It decodes PNG, BMP,
// JPEG, GIF, PCX, TGA, PNM and XPM images, chosen by their content whatever
// their names; a header cut short or inconsistent, or claiming more than
// the budget above, is refused before a decoder sees it.  Fills facts as
// far as the header was read.
std::string imageheaderproblem(const std::string &bytes, ImageFacts &facts);

// The same for the file at path, read as the game reads it (a window at a
// time, never whole): also a file that cannot be read, or is longer than
// largestimagefile.
std::string imagefileproblem(const char *path, ImageFacts &facts);
std::string imagefileproblem(const char *path);

// Why an image of these facts cannot be decoded in the memory the process
// has left (the decode is asked for at once, and given back), or "".
std::string imagememoryproblem(const ImageFacts &facts);

// The image in the file at path as the decoder its header names decodes
// it, in the file's own pixel format, or null when it is refused (see
// imagefileproblem), claims more than mostpixels, fails to decode or runs
// out of memory.  The memory a decode needs is tested before it starts;
// when it is short, why (if given) says so.  The caller owns the surface.
SDL_Surface *decodeimage(const char *path, long mostpixels, std::string *why = NULL);

// Loads an image file, converts it to the screen's format and keys it on the
// skin's alpha colour as it stands now.  Returns a surface the caller owns,
// or null when the file cannot be loaded or converted.
SDL_Surface *load_image(const char *file);

// Blits clip of source (all of it when clip is null) onto destination with
// its top-left corner at (x, y).  A failed blit, a null surface included, is
// ignored.
void apply_surface(int x, int y, SDL_Surface *source, SDL_Surface *destination, SDL_Rect *clip);

// Fills cangoto: the board wraps at its edges.
void fillcangoto();

// Redraws one square and flips: plain (background and piece) when erase is
// set, otherwise highlighted (green when empty, red under a piece).
void presentcursor(int square, bool erase);

// Draws every square plain, with its piece, without a flip.
void drawboard();

// Moves the cursor one step (0 up, 1 right, 2 down, 3 left), redrawing the
// square it leaves and the square it reaches.
void movecursor(int direction);

// Clears the three score areas and draws the tallies; flips when flip is set.
void updatescore(bool flip);

// True when score blocks at these places ask for the score areas to be
// restored from the background image (both at 0,0) rather than filled with
// the background colour.
bool restoresscores(const SDL_Rect &xblock, const SDL_Rect &oblock);

// Empties the board and repaints the whole screen with the score figures.
void clearscreen();

// Draws the whole screen again from the skin in place, as it stands:
// background, the pieces on the board, the score figures and the player
// panel; without a flip.
void redrawscreen();

// Redraws the player panel, the side to move highlighted; flips when flip is
// set (a failed flip ends the program with status 1).
void showplayers(bool flip);

// Types out the message of a drawn computer game on a black screen and waits
// for Start.  A quit event stops the typing and the wait and is put back in
// the queue, so that the main loop ends the game on it.
void aidraws();

#endif
