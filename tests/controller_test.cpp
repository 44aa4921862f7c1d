// controller_test.cpp -- game controllers as the pad, and the fullscreen key
#include "app/app.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ControllerCase {
    int controller;  // the game controller's button number
    int pad;         // the pad button it stands for, -1 none
    const char *name;
};

// The controller column of the README's controls table.
const ControllerCase controllercases[] = {
    {0, 12, "A"},
    {1, 13, "B"},
    {2, 14, "X"},
    {3, 15, "Y"},
    {4, 9, "Back"},
    {5, -1, "Guide"},
    {6, 8, "Start"},
    {7, 18, "left stick click"},
    {8, 18, "right stick click"},
    {9, 10, "left shoulder"},
    {10, 11, "right shoulder"},
    {11, 0, "d-pad up"},
    {12, 4, "d-pad down"},
    {13, 2, "d-pad left"},
    {14, 6, "d-pad right"},
    // Read as pad numbers these would be volume and the stick click.
    {15, -1, "misc"},
    {16, -1, "paddle 1"},
    {17, -1, "paddle 2"},
    {18, -1, "paddle 3"},
    {19, -1, "paddle 4"},
    {20, -1, "touchpad"},
    {21, -1, "beyond the last"},
    {255, -1, "largest number"},
};

void push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// An event that every reading passes on as it is: marks where a pushed
// event would have come out.
void pushmarker()
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    push(event);
}

TEST(ControllerPad, EachControllerButtonStandsForItsPadButton)
{
    for (const ControllerCase &c : controllercases)
        EXPECT_EQ(controllerpadbutton(c.controller), c.pad) << c.name;
}

// Presses and releases through the game's own reading of the queue: each
// comes out as its pad button, or not at all.
TEST(ControllerPad, QueueReadersTranslateControllerButtons)
{
    startvideo();
    controllerbuttons = true;
    for (const ControllerCase &c : controllercases) {
        for (Uint8 type : {Uint8(SDL_JOYBUTTONDOWN), Uint8(SDL_JOYBUTTONUP)}) {
            std::string what = std::string(c.name) + (type == SDL_JOYBUTTONDOWN ? " pressed" : " released");
            push(joybuttonevent(type, c.controller));
            pushmarker();
            SDL_Event event;
            ASSERT_EQ(pollpad(&event), 1) << what;
            if (c.pad < 0) {
                EXPECT_EQ(event.type, SDL_USEREVENT) << what << " reached the game";
                continue;
            }
            EXPECT_EQ(event.type, type) << what;
            EXPECT_EQ(event.jbutton.button, c.pad) << what;
            EXPECT_EQ(event.jbutton.state, type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED) << what;
            ASSERT_EQ(pollpad(&event), 1) << what;
            EXPECT_EQ(event.type, SDL_USEREVENT) << what;
        }
    }
    SDL_Event event;
    EXPECT_EQ(pollpad(&event), 0);
}

// Waiting skips a button that stands for nothing and returns the next event.
TEST(ControllerPad, WaitingSkipsButtonsThatStandForNothing)
{
    startvideo();
    controllerbuttons = true;
    push(joybuttonevent(SDL_JOYBUTTONDOWN, 16));
    push(joybuttonevent(SDL_JOYBUTTONDOWN, 5));
    push(joybuttonevent(SDL_JOYBUTTONDOWN, 1));
    SDL_Event event;
    ASSERT_EQ(waitpad(&event), 1);
    EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(event.jbutton.button, 13);
}

// On classic SDL 1.2 and on the handheld every number is the pad's own.
TEST(ControllerPad, WithoutControllersNumbersPassUnchanged)
{
    startvideo();
    controllerbuttons = false;
    for (int button = 0; button <= 20; button++) {
        push(joybuttonevent(SDL_JOYBUTTONDOWN, button));
        SDL_Event event;
        ASSERT_EQ(pollpad(&event), 1) << button;
        EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN) << button;
        EXPECT_EQ(event.jbutton.button, button) << button;
    }
}

// A key's pad button is final: it must not be read again as a controller's.
TEST(ControllerPad, KeysKeepTheirPadButtonsWithControllers)
{
    startvideo();
    controllerbuttons = true;
    const struct {
        SDLKey key;
        int pad;
    } keys[] = {{SDLK_UP, 0}, {SDLK_RETURN, 8}, {SDLK_a, 12}, {SDLK_PLUS, 16}, {SDLK_MINUS, 17}, {SDLK_c, 18}};
    for (const auto &k : keys) {
        push(keyevent(SDL_KEYDOWN, k.key));
        SDL_Event event;
        ASSERT_EQ(pollpad(&event), 1) << k.pad;
        EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN) << k.pad;
        EXPECT_EQ(event.jbutton.button, k.pad) << k.pad;
    }
}

TEST(ControllerPad, ControllerNumbersOnlyFromSdl12CompatWithControllersOn)
{
    const struct {
        Uint8 major, minor, patch;
        const char *setting;
        bool controllers;
    } cases[] = {
        {1, 2, 15, "1", false},   // classic SDL 1.2 knows no such setting
        {1, 2, 49, "1", false},
        {1, 2, 50, "1", true},
        {1, 2, 60, "1", true},
        {1, 2, 68, "2", true},
        {1, 2, 60, nullptr, false},  // sdl12-compat's own default is off
        {1, 2, 60, "", false},
        {1, 2, 60, "0", false},
        {1, 3, 0, "1", true},
    };
    for (const auto &c : cases) {
        SDL_version v;
        v.major = c.major;
        v.minor = c.minor;
        v.patch = c.patch;
        EXPECT_EQ(reportscontrollers(&v, c.setting), c.controllers)
            << int(c.major) << "." << int(c.minor) << "." << int(c.patch) << " with "
            << (c.setting ? c.setting : "(unset)");
    }
}

// What the main loop makes of a controller's buttons.
TEST(ControllerPad, MainLoopActsOnTranslatedButtons)
{
    const struct {
        int controller;
        bool quits;
        bool starts;  // starts a game from setup mode
        const char *printed;
    } cases[] = {
        {6, true, false, "User pressed Start, exiting\n"},
        {0, false, true, ""},
        {11, false, false, ""},
        {4, false, false, "The 9 key was pressed!\n"},
        {16, false, false, ""},
        {17, false, false, ""},
        {18, false, false, ""},
        {5, false, false, ""},
    };
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    controllerbuttons = true;
    for (const auto &c : cases) {
        happening = false;
        push(joybuttonevent(SDL_JOYBUTTONDOWN, c.controller));
        pushmarker();  // a skipped button alone would leave the pass waiting
        bool quit = false;
        testing::internal::CaptureStdout();
        mainpass(quit);
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(quit, c.quits) << c.controller;
        EXPECT_EQ(happening, c.starts) << c.controller;
        if (*c.printed) {
            EXPECT_NE(out.find(c.printed), std::string::npos) << c.controller << " printed: " << out;
        } else {
            EXPECT_EQ(out.find("key was pressed"), std::string::npos) << c.controller << " printed: " << out;
        }
    }
}

// F11 is the window's, not the pad's: whether or not the runtime can go
// fullscreen, the game keeps its screen and sees an ordinary key.
TEST(FullscreenKey, F11ReachesTheGameAsAKeyAndKeepsTheScreen)
{
    startvideo();
    SDL_Surface *before = screen;
    for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP)}) {
        push(keyevent(type, SDLK_F11));
        SDL_Event event;
        ASSERT_EQ(pollpad(&event), 1);
        EXPECT_EQ(event.type, type);
        EXPECT_EQ(event.key.keysym.sym, SDLK_F11);
    }
    EXPECT_EQ(SDL_GetVideoSurface(), before);
    EXPECT_EQ(padbutton(SDLK_F11), -1);
}

}  // namespace
