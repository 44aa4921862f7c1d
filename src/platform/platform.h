// platform.h -- stand-ins for the handheld's pad and menu on other machines
#ifndef NOUGHTS_PLATFORM_H
#define NOUGHTS_PLATFORM_H

#include <SDL.h>

// The pad button a key stands for, or -1 for a key that stands for none.
int padbutton(SDLKey key);

// Turns a key press or release into the matching press or release of its pad
// button; every other event is left as it is.
void keytopad(SDL_Event *event);

// SDL_PollEvent and SDL_WaitEvent with the keyboard standing in for the pad.
int pollpad(SDL_Event *event);
int waitpad(SDL_Event *event);

// Changes to the menu's directory and replaces the process with the menu
// program.  Returns only when the menu cannot be run.
void runmenu();

#endif
