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
    {SDLK_UP, PAD_UP},       {SDLK_LEFT, PAD_LEFT},   {SDLK_DOWN, PAD_DOWN},   {SDLK_RIGHT, PAD_RIGHT},
    {SDLK_RETURN, PAD_START},
    {SDLK_ESCAPE, PAD_SELECT},
    {SDLK_TAB, PAD_L},
    {SDLK_BACKSPACE, PAD_R},
    {SDLK_LCTRL, PAD_A},
    {SDLK_LALT, PAD_B},
    {SDLK_LSHIFT, PAD_X},
    {SDLK_SPACE, PAD_Y},
};

int padbutton(SDLKey key)
{
    for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
        if (keymap[i].key == key)
            return keymap[i].button;
    return -1;
}
