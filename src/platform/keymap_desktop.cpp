// keymap_desktop.cpp -- which key stands for which pad button on a desktop keyboard
#include "platform/platform.h"

#include <cstddef>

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
    for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
        if (keymap[i].key == key)
            return keymap[i].button;
    return -1;
}
