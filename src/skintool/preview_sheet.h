// preview_sheet.h -- every screen of a preview on one sheet, the picture to
// look at first
#ifndef NOUGHTS_SKINTOOL_PREVIEW_SHEET_H
#define NOUGHTS_SKINTOOL_PREVIEW_SHEET_H

#include "skintool/preview_picture.h"

#include <string>
#include <utility>
#include <vector>

// The sheet's file name, without ".png": first of the pictures in a
// listing.
extern const char sheetname[];

// The screens side by side, sheetcolumns to a row in the order given, each
// at its own size on a dark ground with its file name (NAME.png) written
// under it in the game's last-resort font, else in skinfont (the skin's
// font file), else in the skin's open font.  Every cell's
// picture is copied unchanged: the screen at (sheetmargin + column *
// (320 + sheetmargin), sheetmargin + row * (240 + sheetcaption +
// sheetmargin)).  Needs the font library started and a skin loaded.
Picture contactsheet(const std::vector<std::pair<std::string, Picture>> &screens, const std::string &skinfont);

extern const int sheetcolumns;  // pictures to a row
extern const int sheetmargin;   // pixels round and between the cells
extern const int sheetcaption;  // the strip under each picture that holds its name

#endif
