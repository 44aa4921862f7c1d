// platform.h -- stand-ins for the handheld's pad and menu on other machines
#ifndef NOUGHTS_PLATFORM_H
#define NOUGHTS_PLATFORM_H

#include <SDL.h>

#include <cstddef>
#include <string>

// The pad button a key stands for, or -1 for a key that stands for none.
int padbutton(SDLKey key);

// Turns a key press or release into the matching press or release of its pad
// button; every other event is left as it is.
void keytopad(SDL_Event *event);

// True when NOUGHTS_NO_JOYSTICK is set to anything but "" or "0".  A port
// whose launcher runs a key mapper sets it: the device's pad then reaches the
// game as keys, and its own joystick events, numbered differently from this
// handheld's buttons, must not act as well.
bool joystickignored();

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

// Switches the window between fullscreen and windowed where the runtime can;
// where it cannot, prints a line and changes nothing.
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

// Reads the file at path into bytes, but never more than limit bytes: a
// file that does not end by then (a huge one, or one of /proc that never
// ends) is not read further.  Returns 1 when the whole file was read, 0 when
// it goes on past limit, and -1 when it cannot be read or is no file to open
// (see safetoopen), with errno saying why.
int readbounded(const char *path, size_t limit, std::string &bytes);

// Changes to the menu's directory and replaces the process with the menu
// program.  Returns only when the menu cannot be run.
void runmenu();

#endif
