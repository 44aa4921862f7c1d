// preview_scenes.h -- the screens a preview shows, each played on the game's
// own code from the opening screen with pad presses
//
// Every scene starts from the state the game starts in and draws the opening
// screen as the game does; its presses then go through the game's own
// button dispatch, the panel redraw after each included.  So a person who
// starts the game with the skin and presses the same buttons sees the same
// screen.
#ifndef NOUGHTS_SKINTOOL_PREVIEW_SCENES_H
#define NOUGHTS_SKINTOOL_PREVIEW_SCENES_H

#include <string>
#include <vector>

struct Scene {
    std::string name;         // the picture's file name without ".png"
    std::vector<int> presses; // pad buttons, pressed in order
    int tallies = -1;         // when 0 or more: all three tallies set to it and redrawn last
};

// Every scene of a preview: the opening screen, a game in progress with the
// cursor on an empty and on a taken square, a won game for each of the eight
// lines, the player panel with each type on each side, and the score figures
// at 0 and at 999.
std::vector<Scene> scenes();

// Puts the game in the state it starts in, draws the opening screen and
// plays the scene on it.  Needs a loaded skin.
void playscene(const Scene &scene);

#endif
