// The switch a port's launcher sets when a key mapper turns the device's pad
// into keys: the pad's own joystick events are then passed over, while the
// keyboard still stands in for the pad.
#include "app/app.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The environment variable as the launcher leaves it (nullptr for unset),
// read as the game reads it at start.
void setswitch(const char *value)
{
    if (value)
        setenv("NOUGHTS_NO_JOYSTICK", value, 1);
    else
        unsetenv("NOUGHTS_NO_JOYSTICK");
    choosepadmapping();
}

struct SwitchCase {
    const char *value;
    bool ignored;
};

const SwitchCase switchcases[] = {
    {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true},
};

TEST(NoJoystick, SwitchIsOnForAnyValueButEmptyAndZero)
{
    for (const SwitchCase &c : switchcases) {
        setswitch(c.value);
        EXPECT_EQ(joystickignored(), c.ignored) << (c.value ? c.value : "unset");
    }
}

// The joystick is started only when its events count; video always; audio
// never: the game plays no sound, and a sound system with no card behind it
// would only fill the output with its complaints.
TEST(NoJoystick, JoystickSubsystemStartsOnlyWhenSwitchedOff)
{
    for (const SwitchCase &c : switchcases) {
        setswitch(c.value);
        Uint32 flags = sdlsubsystems();
        EXPECT_EQ((flags & SDL_INIT_JOYSTICK) != 0, !c.ignored) << (c.value ? c.value : "unset");
        EXPECT_EQ(flags & ~Uint32(SDL_INIT_JOYSTICK),
                  Uint32(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE))
            << (c.value ? c.value : "unset");
    }
}

// Every kind of joystick event queued before a key: with the switch on the
// readers skip to the key, turned into its pad button; with it off the first
// joystick event comes first, as it always did.
TEST(NoJoystick, QueueReadersPassOverJoystickEventsOnlyWhenSwitchedOn)
{
    startvideo();
    const Uint8 types[] = {SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_JOYAXISMOTION, SDL_JOYHATMOTION,
                           SDL_JOYBALLMOTION};
    for (const SwitchCase &c : switchcases) {
        for (int reader = 0; reader < 2; reader++) {
            SCOPED_TRACE(testing::Message() << (c.value ? c.value : "unset") << (reader ? " pollpad" : " waitpad"));
            setswitch(c.value);
            for (Uint8 type : types) {
                SDL_Event pushed = joybuttonevent(type, 12);
                ASSERT_EQ(SDL_PushEvent(&pushed), 0);
            }
            SDL_Event key = keyevent(SDL_KEYDOWN, SDLK_b);
            ASSERT_EQ(SDL_PushEvent(&key), 0);

            SDL_Event event;
            ASSERT_EQ(reader ? pollpad(&event) : waitpad(&event), 1);
            if (c.ignored) {
                EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
                EXPECT_EQ(event.jbutton.button, 13) << "the b key stands for B";
                EXPECT_EQ(pollpad(&event), 0);
            } else {
                EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
                EXPECT_EQ(event.jbutton.button, 12) << "the joystick's own press";
                int rest = 0;
                while (pollpad(&event))
                    rest++;
                EXPECT_EQ(rest, 5) << "the other joystick events and the key";
            }
        }
    }
}

// In the main loop a joystick Start ends the game only with the switch off; a
// key pressed after it acts either way (A starts a game in setup mode).
TEST(NoJoystick, JoystickStartEndsTheLoopOnlyWhenSwitchedOff)
{
    startvideo();
    scratchdir();
    tinyskin("tiny");
    ASSERT_TRUE(loadskin("tiny"));
    fillcangoto();
    for (const SwitchCase &c : switchcases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        setswitch(c.value);
        happening = false;
        whoplayers[0] = whoplayers[1] = 0;
        pushpress(8);
        SDL_Event key = keyevent(SDL_KEYDOWN, SDLK_a);
        ASSERT_EQ(SDL_PushEvent(&key), 0);
        bool quit = false;
        testing::internal::CaptureStdout();
        mainpass(quit);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(quit, !c.ignored);
        EXPECT_TRUE(happening) << "the a key started a game";
    }
}

}  // namespace
