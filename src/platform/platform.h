// platform.h -- stand-ins for the handheld's pad and menu on other machines
#ifndef NOUGHTS_PLATFORM_H
#define NOUGHTS_PLATFORM_H

#include <SDL.h>

#include <cstddef>
#include <string>

// The handheld's pad buttons by the numbers its joystick gives them: the
// eight directions clockwise from up, then the buttons.  The keyboard and a
// game controller stand for these.
enum PadButton {
    PAD_UP = 0,
    PAD_UPLEFT = 1,
    PAD_LEFT = 2,
    PAD_DOWNLEFT = 3,
    PAD_DOWN = 4,
    PAD_DOWNRIGHT = 5,
    PAD_RIGHT = 6,
    PAD_UPRIGHT = 7,
    PAD_START = 8,
    PAD_SELECT = 9,
    PAD_L = 10,
    PAD_R = 11,
    PAD_A = 12,
    PAD_B = 13,
    PAD_X = 14,
    PAD_Y = 15,
    PAD_VOLUP = 16,
    PAD_VOLDOWN = 17,
    PAD_CLICK = 18  // the stick pressed in
};

// The pad button a key stands for, or -1 for a key that stands for none.  The
// build chooses the table: a desktop keyboard's (keymap_desktop.cpp) or that
// of the OpenDingux handhelds, whose buttons arrive as keys
// (keymap_opendingux.cpp).
int padbutton(SDLKey key);

// Turns a key press or release into the matching press or release of its pad
// button; every other event is left as it is.
void keytopad(SDL_Event *event);

// True when NOUGHTS_NO_JOYSTICK is set to anything but "" or "0".  A port
// whose launcher runs a key mapper sets it: the device's pad then reaches the
// game as keys, and its own joystick events, numbered differently from this
// handheld's buttons, must not act as well.
bool joystickignored();

// The SDL subsystems the game starts: video, and the joystick unless
// joystickignored().  Not audio: the game plays no sound, and classic SDL
// 1.2 starting audio on a machine without a sound card has ALSA print eight
// lines of complaint.  Left unstarted, an ignored joystick cannot take
// the game down as it ends: SDL2 2.0.14, under sdl12-compat, crashes shutting
// its joystick support down when that support found no libudev at start.
Uint32 sdlsubsystems();

// True when the game passes over every joystick event (joystickignored() at
// start).  Set once at start by choosepadmapping; never changed by the game.
extern bool joystickoff;

// True when joystick buttons arrive as game-controller numbers (sdl12-compat
// with its game-controller support on) rather than as the pad's own numbers.
// Set once at start by choosepadmapping; never changed by the game.
extern bool controllerbuttons;

// Whether a runtime of version linked, with SDL12COMPAT_USE_GAME_CONTROLLERS
// set to setting (NULL when unset), numbers joystick buttons as a game
// controller does.
bool reportscontrollers(const SDL_version *linked, const char *setting);

// Sets controllerbuttons for the runtime the game runs on, and joystickoff
// from the launcher's setting.
void choosepadmapping();

// The pad button a game-controller button stands for, or -1 for one that
// stands for none.
int controllerpadbutton(int button);

// With controllerbuttons, turns a joystick button press or release into that
// of its pad button; false for a button that stands for none, whose event the
// game should never see.  Every other event is left as it is, and true.
bool controllertopad(SDL_Event *event);

// The flags for SDL_SetVideoMode on the runtime in use (SDL's video started):
// SDL_FULLSCREEN where the picture goes straight to the display through
// KMS/DRM, as on today's ARM handhelds; none where there is a window system.
Uint32 videoflags();

// Switches the window between fullscreen and windowed where the runtime can;
// where it cannot, prints a line and changes nothing.  On X with no window
// manager, where sdl12-compat alone would leave the window as it was, it
// moves the window over the whole screen and back itself.
void togglefullscreen();

// SDL_PollEvent and SDL_WaitEvent with the keyboard and a game controller
// standing in for the pad; F11 toggles fullscreen and goes on to the game as
// an ordinary key.  Events that stand for nothing are skipped, and so are
// joystick events while joystickoff.
int pollpad(SDL_Event *event);
int waitpad(SDL_Event *event);

// False when path names a named pipe, socket or device: opening one from a
// skin could hold the game up for ever.  True for anything else, a missing
// file included, whose open then fails in the ordinary way.
bool safetoopen(const char *path);

// The folder the game keeps its settings in, ending in '/':
// $XDG_CONFIG_HOME/noughts/ when XDG_CONFIG_HOME holds an absolute path,
// else $HOME/.config/noughts/ when HOME does; empty when neither, and then
// nothing is kept.  A port's launcher points XDG_CONFIG_HOME at a folder
// of its own.
std::string settingsfolder();

// Reads the settings file name, at most limit bytes of it, into text.
// Returns 1 when it was read, 0 when there is nothing to read (no settings
// folder, no such file), and -1 when it is there but cannot be read (no
// ordinary file, no permission, a read error); why then says what.
int readsetting(const char *name, std::string &text, size_t limit, std::string &why);

// Writes the settings file name whole or not at all: a new file beside it,
// then renamed over it, so that neither a crash nor a link planted under
// its name can leave half a file or write through the link.  Makes the
// settings folder when missing (its parent 0700 as XDG asks, itself 0755),
// and refuses to write when a link stands in that folder's place.  False,
// with why saying what, when it cannot.
bool writesetting(const char *name, const std::string &text, std::string &why);

// From now on SIGHUP does what SIGTERM does: while SDL runs, its handler
// queues a quit event, so that a closed terminal or a front-end ending its
// session ends the game through its exit handler.  A SIGHUP that whoever
// started the game ignores stays ignored.
void quitonhangup();

// Changes to the menu's directory and replaces the process with the menu
// program.  Returns only when the menu cannot be run, or at once when the
// build names no menu program, as where the launcher comes back by itself
// once the game ends.
void runmenu();

#endif
