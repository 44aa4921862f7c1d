// keyboard.cpp -- the keyboard standing in for the handheld's pad
#include "platform/platform.h"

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

int padbutton(SDLKey key)
{
    for (const KeyButton &k : keymap)
        if (k.key == key)
            return k.button;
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

// Turns one event from the queue into what the game sees; false when the game
// should not see it at all.  A joystick's buttons are translated before the
// keys become pad buttons, so that no key's button is translated twice.
static bool topad(SDL_Event *event)
{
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
