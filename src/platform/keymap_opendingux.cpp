// keymap_opendingux.cpp -- the OpenDingux handhelds' buttons, which reach SDL as keys
#include "platform/platform.h"

#include <cstddef>

struct KeyButton {
    SDLKey key;
    int button;
};

// Each button gives the pad button of the same name.  Nothing else: the
// devices have no keyboard, and a key of the desktop table here (Escape as
// Start, Backspace as Select) would turn one named button into another.
static const KeyButton keymap[] = {
    {SDLK_UP, 0},        {SDLK_LEFT, 2},      {SDLK_DOWN, 4},      {SDLK_RIGHT, 6},
    {SDLK_RETURN, 8},    // Start
    {SDLK_ESCAPE, 9},    // Select
    {SDLK_TAB, 10},      // L
    {SDLK_BACKSPACE, 11}, // R
    {SDLK_LCTRL, 12},    // A
    {SDLK_LALT, 13},     // B
    {SDLK_LSHIFT, 14},   // X
    {SDLK_SPACE, 15},    // Y
};

int padbutton(SDLKey key)
{
    for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
        if (keymap[i].key == key)
            return keymap[i].button;
    return -1;
}
