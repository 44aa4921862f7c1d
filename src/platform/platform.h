// platform.h -- stand-ins for the handheld's pad and menu on other machines
#ifndef NOUGHTS_PLATFORM_H
#define NOUGHTS_PLATFORM_H

#include <SDL.h>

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

// SDL_PollEvent and SDL_WaitEvent with the keyboard standing in for the pad;
// joystick events are passed over while joystickignored().
int pollpad(SDL_Event *event);
int waitpad(SDL_Event *event);

// False when path names a named pipe, socket or device: opening one from a
// skin could hold the game up for ever.  True for anything else, a missing
// file included, whose open then fails in the ordinary way.
bool safetoopen(const char *path);

// Changes to the menu's directory and replaces the process with the menu
// program.  Returns only when the menu cannot be run.
void runmenu();

#endif
