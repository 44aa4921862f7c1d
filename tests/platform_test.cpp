// platform_test.cpp -- the keyboard standing in for the pad
#include "app/app.h"
#include "platform/platform.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct KeyCase {
    SDLKey key;
    int button;  // -1: the key stands for no button
    const char *name;
};

// The table a desktop player reads in the README.
const KeyCase keycases[] = {
    {SDLK_UP, 0, "Up"},
    {SDLK_DOWN, 4, "Down"},
    {SDLK_LEFT, 2, "Left"},
    {SDLK_RIGHT, 6, "Right"},
    {SDLK_KP7, 1, "keypad 7"},
    {SDLK_KP1, 3, "keypad 1"},
    {SDLK_KP3, 5, "keypad 3"},
    {SDLK_KP9, 7, "keypad 9"},
    {SDLK_KP8, 0, "keypad 8"},
    {SDLK_KP2, 4, "keypad 2"},
    {SDLK_KP4, 2, "keypad 4"},
    {SDLK_KP6, 6, "keypad 6"},
    {SDLK_RETURN, 8, "Return"},
    {SDLK_ESCAPE, 8, "Escape"},
    {SDLK_BACKSPACE, 9, "Backspace"},
    {SDLK_l, 10, "l"},
    {SDLK_r, 11, "r"},
    {SDLK_a, 12, "a"},
    {SDLK_b, 13, "b"},
    {SDLK_x, 14, "x"},
    {SDLK_y, 15, "y"},
    {SDLK_SPACE, 13, "space"},
    {SDLK_PLUS, 16, "+"},
    {SDLK_EQUALS, 16, "= (the + key unshifted)"},
    {SDLK_MINUS, 17, "-"},
    {SDLK_c, 18, "c"},
    // Keys that stand for nothing, next to ones that do.
    {SDLK_UNKNOWN, -1, "unknown"},
    {SDLK_KP5, -1, "keypad 5"},
    {SDLK_KP_PLUS, -1, "keypad +"},
    {SDLK_TAB, -1, "Tab"},
    {SDLK_q, -1, "q"},
    {SDLK_z, -1, "z"},
    {SDLK_d, -1, "d"},
    {SDLK_LSHIFT, -1, "left Shift"},
    {SDLK_F1, -1, "F1"},
};

// An event of one type with every other byte set to a pattern, so that any
// stray write shows.
SDL_Event patterned(Uint8 type)
{
    SDL_Event event;
    std::memset(&event, 0xA5, sizeof event);
    event.type = type;
    return event;
}

SDL_Event patternedkey(Uint8 type, SDLKey key)
{
    SDL_Event event = patterned(type);
    event.key.which = 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = KMOD_NONE;
    event.key.keysym.unicode = 0;
    return event;
}

bool same(const SDL_Event &a, const SDL_Event &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(KeyboardPad, EachKeyStandsForItsButton)
{
    for (const KeyCase &c : keycases)
        EXPECT_EQ(padbutton(c.key), c.button) << c.name;
}

TEST(KeyboardPad, PressAndReleaseBecomeButtonPressAndRelease)
{
    for (const KeyCase &c : keycases) {
        for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP)}) {
            SDL_Event before = patternedkey(type, c.key);
            SDL_Event event = before;
            keytopad(&event);
            bool down = type == SDL_KEYDOWN;
            std::string what = std::string(c.name) + (down ? " pressed" : " released");
            if (c.button < 0) {
                EXPECT_TRUE(same(event, before)) << what << " changed";
                continue;
            }
            EXPECT_EQ(event.type, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP) << what;
            EXPECT_EQ(event.jbutton.type, event.type) << what;
            EXPECT_EQ(event.jbutton.which, 0) << what;
            EXPECT_EQ(event.jbutton.button, c.button) << what;
            EXPECT_EQ(event.jbutton.state, down ? SDL_PRESSED : SDL_RELEASED) << what;
        }
    }
}

TEST(KeyboardPad, OtherEventsPassUnchanged)
{
    SDL_Event button = patterned(SDL_JOYBUTTONDOWN);
    button.jbutton.which = 0;
    button.jbutton.button = 3;
    button.jbutton.state = SDL_PRESSED;
    SDL_Event mouse = patterned(SDL_MOUSEBUTTONDOWN);
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 10;
    mouse.button.y = 20;
    const SDL_Event cases[] = {
        patterned(SDL_QUIT),       patterned(SDL_ACTIVEEVENT), patterned(SDL_VIDEOEXPOSE),
        patterned(SDL_MOUSEMOTION), patterned(SDL_JOYAXISMOTION), patterned(SDL_USEREVENT),
        button,                    mouse,
    };
    for (const SDL_Event &before : cases) {
        SDL_Event event = before;
        keytopad(&event);
        EXPECT_TRUE(same(event, before)) << "event type " << int(before.type) << " changed";
    }
}

// The game's own reading of the queue sees the keyboard as the pad.
TEST(KeyboardPad, QueueReadersTurnKeysIntoButtons)
{
    startvideo();
    SDL_Event pushed = patternedkey(SDL_KEYDOWN, SDLK_a);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    pushed = patternedkey(SDL_KEYUP, SDLK_a);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    pushed = patternedkey(SDL_KEYDOWN, SDLK_q);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);

    SDL_Event event;
    ASSERT_EQ(waitpad(&event), 1);
    EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(event.jbutton.button, 12);
    ASSERT_EQ(pollpad(&event), 1);
    EXPECT_EQ(event.type, SDL_JOYBUTTONUP);
    EXPECT_EQ(event.jbutton.button, 12);
    ASSERT_EQ(pollpad(&event), 1);
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    EXPECT_EQ(event.key.keysym.sym, SDLK_q);
    EXPECT_EQ(pollpad(&event), 0);
}

TEST(KeyboardPad, EscapeEndsTheMainLoopAsStartDoes)
{
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    SDL_Event pushed = patternedkey(SDL_KEYDOWN, SDLK_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    bool quit = false;
    testing::internal::CaptureStdout();
    mainpass(quit);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(quit);
    EXPECT_NE(out.find("User pressed Start, exiting\n"), std::string::npos) << out;
}

}  // namespace
