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

// The widest and tallest image the game decodes: far above the screen and
// any skin made for it, and small enough that decoding one takes a moment
// and at most 64 MB.
const int largestimage = 4096;

// The most bytes the game reads of one image or font file of a skin: a
// largestimage square stored raw at four bytes a pixel, with room to spare.
const size_t largestskinfile = 80UL << 20;

// Why the game would not decode an image file that starts with bytes (the
// whole file), as a phrase that follows the file's name ("is a GIF image;
// ..."), or "" when it would.  It decodes PNG, BMP and JPEG images no larger
// than largestimage either way; any other format, a header cut short or
// claiming a size or palette beyond that is refused before a decoder sees
// it.  Sets w and h to the size the header claims when it is within bounds.
std::string imageheaderproblem(const std::string &bytes, int &w, int &h);

// The same for the file at path, read as the game reads it: also a file
// that cannot be read, or is longer than largestskinfile.
std::string imagefileproblem(const char *path);

// The image in the file at path as SDL_image decodes it, in the file's own
// pixel format, or null when it is refused (see imagefileproblem) or fails to
// decode.  The caller owns the surface.
SDL_Surface *decodeimage(const char *path);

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
