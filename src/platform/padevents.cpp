// padevents.cpp -- the event queue as the game reads it: keys and controller buttons as pad buttons, F11
#include "platform/platform.h"

void keytopad(SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return;
    int button = padbutton(event->key.keysym.sym);
    if (button < 0)
        return;
    bool down = event->type == SDL_KEYDOWN;
    event->jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event->jbutton.which = 0;
    event->jbutton.button = Uint8(button);
    event->jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
}

// The pad's own joystick events, when the launcher asked for them to be
// ignored because a key mapper already turns the pad into keys.
static bool ignoredjoystick(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return joystickoff;
    default:
        return false;
    }
}

// Turns one event from the queue into what the game sees; false when the game
// should not see it at all: the ignored joystick's events, or a controller
// button that stands for nothing.  A joystick's buttons are translated before
// the keys become pad buttons, so that no key's button is translated twice.
static bool topad(SDL_Event *event)
{
    if (ignoredjoystick(event))
        return false;
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F11)
        togglefullscreen();
    if (!controllertopad(event))
        return false;
    keytopad(event);
    return true;
}

int pollpad(SDL_Event *event)
{
    while (SDL_PollEvent(event))
        if (topad(event))
            return 1;
    return 0;
}

int waitpad(SDL_Event *event)
{
    while (!pollpad(event))
        waitforinput(-1, SDL_ALLEVENTS);
    return 1;
}
