// checkskin.h -- what the parts of noughts-skin check share: the problems
// found in one skin and what was learnt about it on the way
#ifndef NOUGHTS_SKINTOOL_CHECKSKIN_H
#define NOUGHTS_SKINTOOL_CHECKSKIN_H

#include "skin/skin.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace skincheck {

const int screenw = 320;
const int screenh = 240;
// Problems of lines kept per skin: a file of a million bad lines is
// counted, not stored.
const size_t keeplimit = 400;

struct Problem {
    int line = 0;            // 0 for the file as a whole
    int col = 0;             // 1-based byte column
    bool stopsload = false;  // true when it keeps the game from counting 25 lines
    bool warning = false;    // true when the game loads it but shows it wrongly
    std::string message;
    std::vector<std::string> notes;
};


struct Image {
    bool loaded = false;
    int w = 0, h = 0;
    int line = 0;
    std::string name;
};

// What loading one image file gave.
struct Loaded {
    bool ok = false;
    int w = 0, h = 0;
    bool alpha = false;
    long peak = 0;        // bytes decoding and converting it take at once
    std::string refused;  // why the game would not decode it, following its name; "" when it would try
};

struct Rect {
    int x, y, w, h;
};

// Everything one check learns about one skin.
struct Skin {
    std::string label;  // as the user wrote it: "skins/mine"
    std::string dir;    // where its files are looked up, with a trailing '/'
    std::string name;   // the name the game would be given
    std::string config;
    std::vector<Problem> problems;
    std::map<char, int> firstline;               // key -> line of its first occurrence
    std::map<char, std::vector<int> > numbers;   // key -> fields of its last good value
    std::map<char, int> valueline;               // key -> line of that value
    std::map<char, int> valuecol;                // key -> column where that value starts
    std::map<int, std::string> text;             // line -> its text, for the report
    std::map<char, Image> images;
    std::string fontfile;
    int fontline = 0;
    int accepted = 0;     // lines accepted before the game stops reading
    int stopline = 0;     // the line the game stops at, 0 when it reads to the end
    int crlines = 0, contentlines = 0;
    bool binary = false;
    bool loads = false;
    int stops = 0, warns = 0;                     // every problem, kept or not
    Problem spare;                                // where problems beyond keeplimit go
    std::map<std::string, Loaded> loaded;         // path -> what loading it gave
    long pixels = 0;      // of the images the game holds after the lines read so far
    long peak = 0;        // the most bytes one image of the skin takes while it loads
};


// 'text', with what cannot be printed shown as escapes (\r, \xE9).
std::string quoted(const std::string &s);
// "1 error", "2 errors".
std::string plural(int n, const char *word);
// 7 as "007", as the skin writes numbers.
std::string threedigits(int n);
// The note that quotes a line the game prints.
std::string gameprints(const char *message);
// Records a problem at a line (0: the file as a whole) and 1-based column;
// stopsload when it keeps the game from counting 25 lines.  The result may
// be filled in further.
Problem &report(Skin &skin, int line, int col, bool stopsload, const std::string &message);
// Loads an image once per path, as the game would load it.
const Loaded &loadimage(Skin &skin, const std::string &path);

// Reads config.txt line by line as the game does, checking every line.
void readconfig(Skin &skin, FILE *f);
// Names every key the file does not give.
void checkmissing(Skin &skin);
// Images, rectangles and areas that the game accepts but shows wrongly.
void checklayout(Skin &skin);
// The font file and whether the scores fit in it.
void checkfont(Skin &skin);

}  // namespace skincheck

#endif
