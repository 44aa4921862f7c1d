// preview_scenes.cpp -- the preview's screens as sequences of pad presses
#include "skintool/preview_scenes.h"

#include "app/app.h"
#include "game/game.h"
#include "render/render.h"
#include "skin/skin.h"

#include <SDL.h>

namespace {

enum Button { UP = 0, RIGHT = 6, DOWN = 4, A = 12, B = 13, Y = 15 };

const char *const typenames[3] = {"human", "random", "smart"};

const int winlines[8][3] = {
    {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6},
};

// Builds a list of presses, keeping track of the cursor as the game moves
// it: from square 4 at the start, wrapping at the edges.
class Presses {
public:
    Presses &press(int button)
    {
        list.push_back(button);
        return *this;
    }

    Presses &go(int square)
    {
        while (cursor % 3 != square % 3) {
            press(RIGHT);
            cursor = cursor / 3 * 3 + (cursor % 3 + 1) % 3;
        }
        while (cursor / 3 != square / 3) {
            press(DOWN);
            cursor = (cursor / 3 + 1) % 3 * 3 + cursor % 3;
        }
        return *this;
    }

    Presses &place(int square) { return go(square).press(B); }

    std::vector<int> list;

private:
    int cursor = 4;
};

// A game that stands after four moves: the first side on 4 and 2, the
// second on 0 and 6, the first side to move.
Presses midgame()
{
    Presses p;
    p.press(A).place(4).place(0).place(2).place(6);
    return p;
}

// The first side completes the line on the fifth move; the second side
// fills the two lowest squares off the line.
Scene won(const int line[3])
{
    int filler[2], n = 0;
    for (int square = 0; square < 9 && n < 2; square++)
        if (square != line[0] && square != line[1] && square != line[2])
            filler[n++] = square;
    Presses p;
    p.press(A).place(line[0]).place(filler[0]).place(line[1]).place(filler[1]).place(line[2]);
    Scene scene;
    scene.name = "win-" + std::to_string(line[0]) + std::to_string(line[1]) + std::to_string(line[2]);
    scene.presses = p.list;
    return scene;
}

// Setup mode with the given types, the first or the second side selected
// (and so highlighted as the side to move).
Scene panel(int first, int second, bool firstselected)
{
    Presses p;
    for (int i = 0; i < first; i++)
        p.press(UP);
    p.press(RIGHT);
    for (int i = 0; i < second; i++)
        p.press(UP);
    if (firstselected)
        p.press(RIGHT);
    Scene scene;
    scene.name = std::string("players-") + typenames[first] + "-" + typenames[second] + "-" +
                 (firstselected ? "first" : "second");
    scene.presses = p.list;
    return scene;
}

// The game state as the program starts, and its opening screen on a
// screen as black as a new video mode's.
void startstate()
{
    for (int &cell : whatswhere)
        cell = 1;
    for (int i = 0; i < 9; i++)
        aisqrs[i] = 0;
    happening = false;
    whoseturn = true;
    currentsqr = 4;
    sqrsleft = 8;
    xwins = owins = draws = 0;
    whoplayers[0] = whoplayers[1] = 0;
    aionly = aiall = false;
    pausetime = 1000;

    fillcangoto();
    SDL_FillRect(screen, nullptr, 0);
    apply_surface(0, 0, background, screen, nullptr);
    showplayers(false);
    SDL_Flip(screen);
}

void press(int button)
{
    SDL_Event event;
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.type = SDL_JOYBUTTONDOWN;
    event.jbutton.which = 0;
    event.jbutton.button = Uint8(button);
    event.jbutton.state = SDL_PRESSED;
    bool quit = false;
    handleevent(event, quit);
}

}  // namespace

std::vector<Scene> scenes()
{
    std::vector<Scene> list;
    list.push_back({"opening", {}, -1});

    Presses empty = midgame();
    empty.go(8);
    list.push_back({"game-cursor-empty", empty.list, -1});
    Presses taken = midgame();
    taken.go(4);
    list.push_back({"game-cursor-taken", taken.list, -1});

    for (const int *line : winlines)
        list.push_back(won(line));

    for (int type = 0; type < 3; type++)
        for (int firstselected = 1; firstselected >= 0; firstselected--)
            list.push_back(panel(type, (type + 1) % 3, firstselected != 0));

    list.push_back({"scores-0", {Y}, -1});
    list.push_back({"scores-999", {}, 999});
    return list;
}

void playscene(const Scene &scene)
{
    startstate();
    for (int button : scene.presses)
        press(button);
    if (scene.tallies >= 0) {
        xwins = owins = draws = scene.tallies;
        updatescore(true);
    }
}
