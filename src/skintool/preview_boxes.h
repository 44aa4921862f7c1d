// preview_boxes.h -- a picture that outlines every screen rectangle of a skin
#ifndef NOUGHTS_SKINTOOL_PREVIEW_BOXES_H
#define NOUGHTS_SKINTOOL_PREVIEW_BOXES_H

#include "skintool/preview_picture.h"

// The screen picture at twice its size with the skin's rectangles outlined
// and labelled with their keys: the nine squares (o0 to o8, p sizing them),
// the two panel slots (u1, u2, sized by t), and the score areas as the game
// clears them: the blocks g, h, i with a tick at the figure positions j, k,
// l, or, when the X and O blocks both sit at 0,0, the areas j, k, l copied
// from the background with the blocks' sizes.  No tag covers a tick or
// another tag, and each position's tag sits beside its tick.  Needs a
// loaded skin.
Picture boxes(const Picture &screen);

#endif
