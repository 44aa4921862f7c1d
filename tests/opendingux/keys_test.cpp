// keys_test.cpp -- the OpenDingux handhelds' buttons, arriving as keys, read as the pad
#include "app/app.h"
#include "platform/platform.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    SDLKey key;
    int button;  // -1: the key stands for no button
    const char *name;
};

// The table a player of the handheld reads in docs/handhelds.md.
const KeyCase keycases[] = {
    {SDLK_UP, 0, "d-pad up"},
    {SDLK_LEFT, 2, "d-pad left"},
    {SDLK_DOWN, 4, "d-pad down"},
    {SDLK_RIGHT, 6, "d-pad right"},
    {SDLK_RETURN, 8, "Start (Return)"},
    {SDLK_ESCAPE, 9, "Select (Escape)"},
    {SDLK_TAB, 10, "L (Tab)"},
    {SDLK_BACKSPACE, 11, "R (Backspace)"},
    {SDLK_LCTRL, 12, "A (left Ctrl)"},
    {SDLK_LALT, 13, "B (left Alt)"},
    {SDLK_LSHIFT, 14, "X (left Shift)"},
    {SDLK_SPACE, 15, "Y (Space)"},
    // A desktop keyboard's keys for the same buttons, and the right-hand
    // twins of the buttons' keys, stand for nothing here.
    {SDLK_a, -1, "a"},
    {SDLK_b, -1, "b"},
    {SDLK_x, -1, "x"},
    {SDLK_y, -1, "y"},
    {SDLK_l, -1, "l"},
    {SDLK_r, -1, "r"},
    {SDLK_KP7, -1, "keypad 7"},
    {SDLK_KP8, -1, "keypad 8"},
    {SDLK_PLUS, -1, "+"},
    {SDLK_c, -1, "c"},
    {SDLK_RCTRL, -1, "right Ctrl"},
    {SDLK_RALT, -1, "right Alt"},
    {SDLK_RSHIFT, -1, "right Shift"},
    {SDLK_HOME, -1, "Home"},
    {SDLK_PAGEUP, -1, "Page Up"},
};

// Each key pressed and released through the queue, as the device's input
// driver delivers it, comes out of the game's queue readers as its button.
TEST(OpenDinguxKeys, EachButtonsKeyArrivesAsThatPadButton)
{
    startvideo();
    for (const KeyCase &c : keycases) {
        for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP)}) {
            SDL_Event pushed = keyevent(type, c.key);
            ASSERT_EQ(SDL_PushEvent(&pushed), 0);
            SDL_Event event;
            bool down = type == SDL_KEYDOWN;
            std::string what = std::string(c.name) + (down ? " pressed" : " released");
            ASSERT_EQ(waitpad(&event), 1) << what;
            if (c.button < 0) {
                EXPECT_EQ(event.type, type) << what;
                EXPECT_EQ(event.key.keysym.sym, c.key) << what;
                continue;
            }
            EXPECT_EQ(event.type, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP) << what;
            EXPECT_EQ(event.jbutton.which, 0) << what;
            EXPECT_EQ(event.jbutton.button, c.button) << what;
            EXPECT_EQ(event.jbutton.state, down ? SDL_PRESSED : SDL_RELEASED) << what;
        }
    }
    SDL_Event event;
    EXPECT_EQ(pollpad(&event), 0);
}

// Start ends the game; Select, which a desktop keyboard's Escape would make a
// second Start, does not.
TEST(OpenDinguxKeys, OnlyStartEndsTheMainLoop)
{
    const struct {
        SDLKey key;
        bool quits;
        const char *name;
    } cases[] = {
        {SDLK_RETURN, true, "Start (Return)"},
        {SDLK_ESCAPE, false, "Select (Escape)"},
        {SDLK_BACKSPACE, false, "R (Backspace)"},
    };
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    for (const auto &c : cases) {
        SDL_Event pushed = keyevent(SDL_KEYDOWN, c.key);
        ASSERT_EQ(SDL_PushEvent(&pushed), 0);
        bool quit = false;
        testing::internal::CaptureStdout();
        mainpass(quit);
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(quit, c.quits) << c.name;
        EXPECT_EQ(out.find("User pressed Start, exiting\n") != std::string::npos, c.quits) << c.name << ": " << out;
    }
}

}  // namespace
