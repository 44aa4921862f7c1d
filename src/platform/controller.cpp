// controller.cpp -- game controllers as the handheld's pad
#include "platform/platform.h"

#include <cstdlib>

bool controllerbuttons = false;

// The pad button of each game-controller button, by the controller's number:
// A, B, X, Y, Back, Guide, Start, the two stick clicks, the two shoulders,
// the d-pad up, down, left and right, then misc, four paddles and the
// touchpad, which stand for nothing.
static const int controllermap[] = {
    PAD_A, PAD_B, PAD_X, PAD_Y,
    PAD_SELECT, -1, PAD_START,
    PAD_CLICK, PAD_CLICK,
    PAD_L, PAD_R,
    PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT,
    -1, -1, -1, -1, -1, -1,
};

static const int controllerbuttoncount = sizeof controllermap / sizeof controllermap[0];

int controllerpadbutton(int button)
{
    if (button < 0 || button >= controllerbuttoncount)
        return -1;
    return controllermap[button];
}

bool reportscontrollers(const SDL_version *linked, const char *setting)
{
    // Classic SDL 1.2 stops at 1.2.15; sdl12-compat counts from 1.2.50.
    if (SDL_VERSIONNUM(linked->major, linked->minor, linked->patch) < SDL_VERSIONNUM(1, 2, 50))
        return false;
    // Read as sdl12-compat reads it: a number, on when it is not zero.
    return setting != NULL && atoi(setting) != 0;
}

void choosepadmapping()
{
    controllerbuttons = reportscontrollers(SDL_Linked_Version(), getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
    joystickoff = joystickignored();
}

bool controllertopad(SDL_Event *event)
{
    if (!controllerbuttons)
        return true;
    if (event->type != SDL_JOYBUTTONDOWN && event->type != SDL_JOYBUTTONUP)
        return true;
    int button = controllerpadbutton(event->jbutton.button);
    if (button < 0)
        return false;
    event->jbutton.button = Uint8(button);
    return true;
}
