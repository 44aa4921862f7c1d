// testenv.h -- what the headless tests share: video, scratch skins, pixels, pad presses
#ifndef NOUGHTS_TESTS_TESTENV_H
#define NOUGHTS_TESTS_TESTENV_H

#include <SDL.h>

#include <string>
#include <vector>

// Starts SDL with the dummy video driver, sets the 320x240x16 mode into
// screen and starts the font library.  Safe to call more than once.
void startvideo();

// A fresh scratch directory in $TMPDIR (or /tmp) made the working
// directory, with quib.ttf copied in and an empty skins/ folder, and
// XDG_CONFIG_HOME pointed at its config/ (not made).  Returns its path.
// Removed once the test is over, or kept when it failed.
std::string scratchdir();

// Removes every scratch directory made so far, or with keep prints where
// each is and leaves it (support/fresh.cpp, after each test).
void removescratchdirs(bool keep);

// Writes a w by h BMP image of one colour at path (relative to the working
// directory); the loader reads BMP as well as PNG.  Needs startvideo().
void solidimage(const std::string &path, int w, int h, Uint8 r, Uint8 g, Uint8 b);

// Paints rect of an image file with a colour, in place.
void paintimage(const std::string &path, SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b);

// Writes text to path, creating the directories on the way.
void writefile(const std::string &path, const std::string &text);

// A complete, small, valid skin "NAME" in skins/NAME of the working
// directory, every value a line of the returned list so that a test can
// change one and write it back with writeconfig.  Its geometry:
//   alpha colour FF,00,FF; text colour FF,FF,FF; background colour 00,00,80;
//   highlight 00,80,00; background image bg.bmp 320x240 of (40,40,40);
//   sprites.bmp 40x20: clip[0] = (0,0,20,20) red-ish (200,0,0), clip[1] =
//   (20,0,20,20) blue-ish (0,0,200); squares 30x30 at x 100,140,180 and
//   y 40,80,120; score blocks 10,200,40,20 / 60,200,40,20 / 110,200,40,20,
//   positions at the same x,y; players.bmp 60x45 with labels 60x15 at
//   (0,0) (0,15) (0,30) coloured (255,255,0) (0,255,255) (255,128,0);
//   slots at 10,10 and 250,10; horz.bmp 120x4, vert.bmp 4x120, diag1.bmp
//   and diag2.bmp 120x120, all line images (255,255,255); font quib.ttf
//   copied in as font.ttf, size 012.
std::vector<std::string> tinyskin(const std::string &name);
void writeconfig(const std::string &name, const std::vector<std::string> &lines);

// The colour of one pixel of a surface, as red, green and blue.
SDL_Color pixel(SDL_Surface *surface, int x, int y);
bool samecolour(SDL_Color c, Uint8 r, Uint8 g, Uint8 b, int tolerance = 8);

// A copy of every byte of the screen, to tell whether anything was drawn.
std::vector<Uint8> snapshot();

// One skin load with what it printed.
struct Load {
    bool ok;
    std::string out;
};
Load load(const std::string &name);

bool has(const std::string &text, const std::string &part);

// Events as the queue gives them: a joystick event of any type for button
// (its button press or release for the button types), and a key press or
// release.
SDL_Event joybuttonevent(Uint8 type, int button);
SDL_Event keyevent(Uint8 type, SDLKey key);

// Pushes a pad button press (and release) into the event queue.
void pushpress(int button);
void pushrelease(int button);
void pushquit();

// The memory this process holds in kB, what the long runs measure to tell
// a leak: the resident size /proc gives, or under an instruction-set
// emulator, whose resident size is its own (its translated code grows as
// it goes), the bytes in use of the C library's heap.
long residentkb();

// Sends stdout to /dev/null while it lives: long runs print far too much.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();

private:
    int saved;
};

#endif
