// keymap_desktop.cpp -- which key stands for which pad button on a desktop keyboard
#include "platform/platform.h"

#include <cstddef>

struct KeyButton {
    SDLKey key;
    int button;
};

static const KeyButton keymap[] = {
    {SDLK_UP, PAD_UP},          {SDLK_DOWN, PAD_DOWN},      {SDLK_LEFT, PAD_LEFT},       {SDLK_RIGHT, PAD_RIGHT},
    {SDLK_KP7, PAD_UPLEFT},     {SDLK_KP1, PAD_DOWNLEFT},   {SDLK_KP3, PAD_DOWNRIGHT},   {SDLK_KP9, PAD_UPRIGHT},
    {SDLK_KP8, PAD_UP},         {SDLK_KP2, PAD_DOWN},       {SDLK_KP4, PAD_LEFT},        {SDLK_KP6, PAD_RIGHT},
    {SDLK_RETURN, PAD_START},   {SDLK_ESCAPE, PAD_START},   {SDLK_BACKSPACE, PAD_SELECT},
    {SDLK_l, PAD_L},            {SDLK_r, PAD_R},
    {SDLK_a, PAD_A},            {SDLK_b, PAD_B},            {SDLK_x, PAD_X},             {SDLK_y, PAD_Y},
    {SDLK_SPACE, PAD_B},
    {SDLK_PLUS, PAD_VOLUP},     {SDLK_EQUALS, PAD_VOLUP},   {SDLK_MINUS, PAD_VOLDOWN},
    {SDLK_c, PAD_CLICK},
};

int padbutton(SDLKey key)
{
    for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; i++)
        if (keymap[i].key == key)
            return keymap[i].button;
    return -1;
}
