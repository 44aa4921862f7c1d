// geometry_test.cpp -- skins whose geometry makes no sense still play whole games
//
// A skin author can put squares off the screen, make them no size at all,
// cut labels from outside their image or hand out sprites bigger than their
// squares.  The game draws what the blits allow and goes on; under the
// sanitizers these games also show that nothing is read or written out of
// bounds.
#include "ai/ai.h"
#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Geometry {
    const char *what;
    char key;
    const char *value;
};

const Geometry geometries[] = {
    {"squares off the screen", 'o', "999,999,990,990,980,980,999,000,000,999,500,500,321,241,320,240,998,001"},
    {"squares of no size", 'p', "000,000"},
    {"squares of no width", 'p', "000,030"},
    {"squares larger than the screen", 'p', "999,999"},
    {"sprites larger than their squares", 'm', "000,000,999,999"},
    {"sprite clipped from outside its sheet", 'n', "900,900,020,020"},
    {"labels clipped from outside their image", 't', "060,015,900,900,500,000,000,900"},
    {"labels of no size", 't', "000,000,000,000,000,015,000,030"},
    {"labels larger than the screen", 't', "999,999,000,000,000,015,000,030"},
    {"slots off the screen", 'u', "999,999,400,300"},
    {"score blocks larger than the screen", 'g', "001,001,999,999"},
    {"score positions off the screen", 'j', "999,999"},
    {"score areas restored from off the image", 'h', "000,000,999,999"},
    {"font of no size", 'z', "000"},
    {"font of the largest size", 'z', "999"},
};

void PrintTo(const Geometry &g, std::ostream *os)
{
    *os << g.what << " (" << g.key << "=" << g.value << ")";
}

class Geometries : public ::testing::TestWithParam<Geometry> {};

std::vector<std::string> skinwith(const Geometry &g)
{
    std::vector<std::string> lines = tinyskin("odd");
    for (std::string &line : lines)
        if (line[0] == g.key)
            line = line.substr(0, line.find('=') + 1) + g.value;
    return lines;
}

// One pass of the main loop with the given presses queued before it.
void pass(std::vector<int> presses)
{
    for (int b : presses)
        pushpress(b);
    bool quit = false;
    mainpass(quit);
}

// Quick pauses: these games are about drawing, not pacing.
void nodelay(Uint32) {}

TEST_P(Geometries, WholeGamesArePlayedAndDrawn)
{
    const Geometry &g = GetParam();
    SCOPED_TRACE(g.what);
    startvideo();
    scratchdir();
    writeconfig("odd", skinwith(g));
    // The skin loads exactly as a sound one does: geometry is the author's.
    ASSERT_TRUE(loadskin("odd"));
    fillcangoto();
    delayhook = nodelay;
    apply_surface(0, 0, background, screen, nullptr);
    showplayers(false);

    // Two people: a win along the top row, with cursor moves, a clear and
    // the tallies reset on the way.
    pass({12});                       // A: a game starts
    pass({0, 0, 13});                 // two steps up wrap from square 4 to 7; B places
    pass({4, 13, 6, 13, 14, 15});     // more places, then X clears and Y resets
    for (int i = 0; i < 9 && happening; i++)
        pass({6, 13});
    // A random and a searching computer play a game to its end.
    whoplayers[0] = 1;
    whoplayers[1] = 2;
    aiall = true;
    startgame();
    while (happening)
        computerturn();
    EXPECT_FALSE(happening);
    updatescore(true);
}

INSTANTIATE_TEST_SUITE_P(OddSkins, Geometries, ::testing::ValuesIn(geometries),
                         [](const ::testing::TestParamInfo<Geometry> &info) {
                             std::string name;
                             for (const char *c = info.param.what; *c; c++)
                                 name += isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

}  // namespace
