// keyboard.cpp -- the keyboard standing in for the handheld's pad
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

struct KeyButton {
    SDLKey key;
    int button;
};

static const KeyButton keymap[] = {
    {SDLK_UP, 0},        {SDLK_DOWN, 4},       {SDLK_LEFT, 2},      {SDLK_RIGHT, 6},
    {SDLK_KP7, 1},       {SDLK_KP1, 3},        {SDLK_KP3, 5},       {SDLK_KP9, 7},
    {SDLK_KP8, 0},       {SDLK_KP2, 4},        {SDLK_KP4, 2},       {SDLK_KP6, 6},
    {SDLK_RETURN, 8},    {SDLK_ESCAPE, 8},     {SDLK_BACKSPACE, 9},
    {SDLK_l, 10},        {SDLK_r, 11},
    {SDLK_a, 12},        {SDLK_b, 13},         {SDLK_x, 14},        {SDLK_y, 15},
    {SDLK_SPACE, 13},
    {SDLK_PLUS, 16},     {SDLK_EQUALS, 16},    {SDLK_MINUS, 17},
    {SDLK_c, 18},
};

bool joystickoff = false;

bool joystickignored()
{
    const char *value = getenv("NOUGHTS_NO_JOYSTICK");
    return value && *value && strcmp(value, "0") != 0;
}

Uint32 sdlsubsystems()
{
    Uint32 flags = SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE;
    if (!joystickignored())
        flags |= SDL_INIT_JOYSTICK;
    return flags;
}

int padbutton(SDLKey key)
{
    for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
        if (keymap[i].key == key)
            return keymap[i].button;
    return -1;
}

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
    while (SDL_WaitEvent(event))
        if (topad(event))
            return 1;
    return 0;
}
