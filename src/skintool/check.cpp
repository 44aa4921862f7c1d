// check.cpp -- noughts-skin check: reads a skin's config.txt the way the game
// does, with the game's own table of keys, and names every mistake in it.
//
// The game reads until the first line that fails and loads the skin when
// exactly 25 lines were accepted by then.  The checker reads on to the end so
// that it can name every problem, but it counts as the game does: a problem
// that keeps the skin from loading is an error, anything else a warning.
#include "skintool/check.h"

#include "platform/platform.h"
#include "skin/skin.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int screenw = 320;
const int screenh = 240;
// The longest skin name whose config path fits the game's buffer.
const size_t longestname = 237;
// Bytes of a line kept for the report and the value; a longer line is
// measured, not stored (no file name or fixed value is that long).
const size_t linecap = 65536;
// Problems printed per skin; the summary still counts them all.
const int printlimit = 60;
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

struct Line {
    int number = 0;
    std::string head;           // the first linecap bytes
    size_t length = 0;          // its true length in bytes
    size_t eq = std::string::npos;
    std::string value;          // the first linecap bytes after the '='
    size_t valuelength = 0;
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
};

std::string quoted(const std::string &s)
{
    std::string out = "'";
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = s[i];
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += char(c);
    }
    return out + "'";
}

std::string plural(int n, const char *word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string threedigits(int n)
{
    char s[16];
    snprintf(s, sizeof s, "%03d", n);
    return s;
}

std::string keyname(const SkinKey &k)
{
    return std::string("'") + k.key + "' (" + k.meaning + ")";
}

std::string gameprints(const char *message)
{
    std::string m = message;
    if (!m.empty() && m.back() == '\n')
        m.pop_back();
    return "the game prints \"" + m + "\"";
}

Problem &report(Skin &skin, int line, int col, bool stopsload, const std::string &message)
{
    Problem p;
    p.line = line;
    p.col = col;
    p.stopsload = stopsload;
    p.warning = !stopsload;
    p.message = message;
    if (stopsload)
        skin.stops++;
    else
        skin.warns++;
    if (line > 0 && skin.problems.size() >= keeplimit) {
        skin.spare = p;
        return skin.spare;
    }
    skin.problems.push_back(p);
    return skin.problems.back();
}

// --- reading the file as the game does -------------------------------------

bool readline(FILE *f, Line &line)
{
    int c = fgetc(f);
    if (c == EOF)
        return false;
    line.head.clear();
    line.value.clear();
    line.length = 0;
    line.eq = std::string::npos;
    line.valuelength = 0;
    for (; c != EOF && c != '\n'; c = fgetc(f)) {
        if (line.length < linecap)
            line.head += char(c);
        if (line.eq != std::string::npos) {
            if (line.valuelength < linecap)
                line.value += char(c);
            line.valuelength++;
        } else if (c == '=')
            line.eq = line.length;
        line.length++;
    }
    return true;
}

// --- one keyed line ---------------------------------------------------------

// The path the game hands to the file system: a NUL byte ends it.
std::string filepath(const Skin &skin, const std::string &value)
{
    return (skin.dir + value).c_str();
}

// Files in the skin's folder whose names are close to the one asked for.
std::string closename(const Skin &skin, const std::string &wanted)
{
    DIR *d = opendir(skin.dir.c_str());
    if (!d)
        return "";
    std::string best;
    size_t bestcost = 3;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || n == "config.txt")
            continue;
        // Edit distance, small strings only.
        std::vector<size_t> row(n.size() + 1);
        for (size_t j = 0; j <= n.size(); j++)
            row[j] = j;
        for (size_t i = 1; i <= wanted.size(); i++) {
            size_t diag = row[0];
            row[0] = i;
            for (size_t j = 1; j <= n.size(); j++) {
                size_t up = row[j];
                size_t lower = std::tolower((unsigned char)wanted[i - 1]);
                size_t same = lower == size_t(std::tolower((unsigned char)n[j - 1])) ? 0 : 1;
                row[j] = std::min(std::min(row[j] + 1, row[j - 1] + 1), diag + same);
                diag = up;
            }
        }
        if (row[n.size()] < bestcost) {
            bestcost = row[n.size()];
            best = n;
        }
    }
    closedir(d);
    return best;
}

// Why the file a line names failed, said for a person.
void explainfile(Skin &skin, Problem &p, const Line &line, const std::string &value, const char *want)
{
    if (&p == &skin.spare)
        return;
    std::string path = filepath(skin, value);
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    size_t end = value.find_last_not_of(" \t\r");
    if (!exists && end != value.size() - 1) {
        size_t extra = value.size() - (end == std::string::npos ? 0 : end + 1);
        p.col = int(line.eq + 2 + value.size() - extra);
        if (value.back() == '\r')
            p.message = "the file name ends in a carriage return, so there is no file " + quoted(path);
        else
            p.message = "the file name ends in " + plural(int(extra), "space") + ", so there is no file " +
                        quoted(path);
        p.notes.push_back("remove what follows the name: nothing is trimmed from a value");
    } else if (!exists) {
        p.message = "there is no file " + quoted(path);
        std::string near = closename(skin, value);
        if (!near.empty())
            p.notes.push_back("the skin's folder holds " + quoted(near) + ": is that the one?");
        p.notes.push_back("names are relative to the skin's folder and case matters");
    } else if (S_ISDIR(st.st_mode)) {
        p.message = quoted(path) + " is a directory, not " + want;
    } else if (!safetoopen(path.c_str())) {
        p.message = quoted(path) + " is a pipe, socket or device, not " + want;
    } else {
        p.message = quoted(path) + " is not " + want;
        p.notes.push_back("the game reads PNG and BMP images (whatever SDL_image reads)");
    }
}

// Loads an image once per path, as the game would load it.
const Loaded &loadimage(Skin &skin, const std::string &path)
{
    std::map<std::string, Loaded>::iterator known = skin.loaded.find(path);
    if (known != skin.loaded.end())
        return known->second;
    Loaded &l = skin.loaded[path];
    SDL_Surface *s = safetoopen(path.c_str()) ? IMG_Load(path.c_str()) : NULL;
    if (s) {
        l.ok = true;
        l.w = s->w;
        l.h = s->h;
        l.alpha = s->format->Amask != 0;
        SDL_FreeSurface(s);
    }
    return l;
}

void warnalpha(Skin &skin, const Line &line, const Loaded &image, const std::string &path)
{
    if (!image.alpha)
        return;
    Problem &p = report(skin, line.number, int(line.eq + 2), false,
                        quoted(path) + " has an alpha channel, which the game ignores: its transparent pixels "
                                       "will show their hidden colour, mostly black");
    p.notes.push_back("save it without alpha and paint what should not show in the alpha colour (the 'e' line)");
}

void checkimage(Skin &skin, const SkinKey &k, const Line &line, const std::string &value, bool &ok)
{
    std::string path = filepath(skin, value);
    const Loaded &s = loadimage(skin, path);
    ok = s.ok;
    if (!ok) {
        Problem &p = report(skin, line.number, int(line.eq + 2), true, "");
        explainfile(skin, p, line, value, "an image");
        p.notes.insert(p.notes.begin(), "the game looked for " + quoted(path) + " for the " + k.meaning);
        p.notes.push_back(gameprints(k.failure));
        return;
    }
    Image &im = skin.images[k.key];
    im.loaded = true;
    im.w = s.w;
    im.h = s.h;
    im.line = line.number;
    im.name = value;
    warnalpha(skin, line, s, path);
}

void checkpath(Skin &skin, const SkinKey &k, const Line &line, const std::string &value, bool &ok)
{
    std::string path = filepath(skin, value);
    ok = skinfileopens(path);
    if (!ok) {
        Problem &p = report(skin, line.number, int(line.eq + 2), true, "");
        explainfile(skin, p, line, value, k.key == 'y' ? "a font file" : "an image");
        p.notes.insert(p.notes.begin(), "the game looked for " + quoted(path) + " for the " + k.meaning);
        p.notes.push_back(gameprints(k.failure));
        return;
    }
    if (k.key == 'y') {
        skin.fontfile = path;
        skin.fontline = line.number;
        return;
    }
    // The win lines over the diagonals are loaded only when one is drawn.
    const Loaded &s = loadimage(skin, path);
    if (!s.ok) {
        Problem &p = report(skin, line.number, int(line.eq + 2), false,
                            quoted(path) + " opens but is no image: no win line will show over this diagonal");
        p.notes.push_back("the game tests only that the file opens; it loads it when the line is won");
        return;
    }
    warnalpha(skin, line, s, path);
}

// Where the written value and the layout part ways, when the lengths differ.
void explainlength(Skin &skin, const SkinKey &k, const Line &line, const std::string &value)
{
    const SkinLayout *l = k.layout;
    size_t need = layoutlength(l);
    int col = int(line.eq + 2);
    Problem &p = report(skin, line.number, col, true, "");
    if (!value.empty() && value.back() == '\r' && line.valuelength == need + 1) {
        p.col = int(line.length);
        p.message = "the line ends in a carriage return, which makes the " + std::string(l->name) + " " +
                    std::to_string(line.valuelength) + " characters long instead of " + std::to_string(need);
    } else {
        p.message = "the " + std::string(l->name) + " is " + plural(int(line.valuelength), "character") +
                    " long; it must be " + std::to_string(need) + " (" + l->form + ")";
        // A number written with fewer than three digits is the usual cause.
        size_t at = 0, pat = 0;
        const std::string pattern = l->pattern;
        while (at <= value.size() && pat <= pattern.size()) {
            size_t end = value.find(',', at);
            size_t pend = pattern.find(',', pat);
            if (end == std::string::npos)
                end = value.size();
            if (pend == std::string::npos)
                pend = pattern.size();
            if (end - at != pend - pat) {
                p.col = col + int(at);
                std::string field = value.substr(at, end - at);
                if (pattern[pat] == 'D' && end - at < 3 && !field.empty())
                    p.notes.push_back("every number has three digits: write " +
                                      quoted(std::string(3 - field.size(), '0') + field) + " for " + quoted(field));
                break;
            }
            at = end + 1;
            pat = pend + 1;
        }
    }
    p.notes.push_back(std::string("write it as ") + l->form + ", for example " + k.key + "=" + l->example);
    p.notes.push_back(gameprints(k.failure));
}

// A value of the right length: what the game reads where it expects digits.
void checkfields(Skin &skin, const SkinKey &k, const Line &line, const std::string &value)
{
    const std::string pattern = k.layout->pattern;
    std::vector<int> fields;
    for (size_t at = 0; at < pattern.size(); at++) {
        if (pattern[at] == ',')
            continue;
        size_t n = pattern[at] == 'D' ? 3 : 2;
        std::string field = value.substr(at, n);
        int col = int(line.eq + 2 + at);
        if (pattern[at] == 'D') {
            int v = str2int(field[0], field[1], field[2]);
            fields.push_back(v);
            if (field.find_first_not_of("0123456789") != std::string::npos) {
                Problem &p = report(skin, line.number, col, false,
                                    "the game reads " + quoted(field) + " as " + std::to_string(v) +
                                        ": only the digits 0 to 9 count, anything else reads as 0");
                std::string digits;
                for (size_t i = 0; i < field.size(); i++)
                    if (field[i] >= '0' && field[i] <= '9')
                        digits += field[i];
                if (!digits.empty() && digits.size() < 3)
                    p.notes.push_back("write " + quoted(std::string(3 - digits.size(), '0') + digits) +
                                      " if you mean " + digits);
            }
        } else {
            int v = hex2int(field[0], field[1]);
            fields.push_back(v);
            if (field.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                std::string upper = field;
                for (size_t i = 0; i < upper.size(); i++)
                    upper[i] = char(std::toupper((unsigned char)upper[i]));
                bool lower = upper.find_first_not_of("0123456789ABCDEF") == std::string::npos;
                char hex[8];
                snprintf(hex, sizeof hex, "%02X", v);
                Problem &p = report(skin, line.number, col, false,
                                    std::string(lower ? "lower-case hexadecimal: " : "not hexadecimal: ") +
                                        "the game reads " + quoted(field) + " as " + hex);
                if (lower)
                    p.notes.push_back("write " + quoted(upper) + ": only 0-9 and upper-case A-F count");
                else
                    p.notes.push_back("colours are two hexadecimal digits each, 0-9 and A-F: RR,GG,BB");
            }
        }
        at += n - 1;
    }
    skin.numbers[k.key] = fields;
    skin.valueline[k.key] = line.number;
    skin.valuecol[k.key] = int(line.eq + 2);
}

// Checks one line with a key; returns whether the game accepts it.
bool checkkeyed(Skin &skin, const SkinKey &k, const Line &line)
{
    const std::string &value = line.value;
    bool ok = false;
    if (k.kind == SKIN_IMAGE)
        checkimage(skin, k, line, value, ok);
    else if (k.kind == SKIN_PATH)
        checkpath(skin, k, line, value, ok);
    else if (line.valuelength != layoutlength(k.layout))
        explainlength(skin, k, line, value);
    else {
        checkfields(skin, k, line, value);
        ok = true;
    }
    return ok;
}

void checkrepeat(Skin &skin, const SkinKey &k, const Line &line)
{
    std::map<char, int>::iterator first = skin.firstline.find(k.key);
    if (first == skin.firstline.end()) {
        skin.firstline[k.key] = line.number;
        return;
    }
    Problem &p = report(skin, line.number, 1, true,
                        "a second " + keyname(k) + " line: every key is given exactly once");
    p.notes.push_back("the first is on line " + std::to_string(first->second) +
                      "; the game counts both, and a skin loads only with exactly 25 lines");
}

// Carriage returns are told once, on the first line that has one.
void notewindows(Skin &skin)
{
    for (size_t i = 0; i < skin.problems.size(); i++) {
        if (skin.problems[i].message.find("carriage return") == std::string::npos)
            continue;
        std::string note = "the game reads every byte up to the line feed, the carriage return included";
        if (skin.crlines == skin.contentlines)
            note = "all " + std::to_string(skin.crlines) + " lines end in one: the file was saved with Windows "
                   "(CRLF) line ends; save it with Unix (LF) line ends";
        skin.problems[i].notes.insert(skin.problems[i].notes.begin(), note);
        return;
    }
}

// Alpha colour in force as each image is read, against the last one read.
struct Keying {
    std::string current = "00,00,00";
    bool set = false;
    std::vector<std::pair<int, std::string> > imagelines;  // line, colour in force
};

void readconfig(Skin &skin, FILE *f)
{
    Line line;
    Keying keying;
    bool stopped = false;
    while (readline(f, line)) {
        line.number++;
        if (line.head.find('\0') != std::string::npos)
            skin.binary = true;
        if (line.length > 0)
            skin.contentlines++;
        if (line.length > 0 && line.length <= linecap && line.head[line.length - 1] == '\r')
            skin.crlines++;
        if (line.eq == std::string::npos)
            continue;
        if (skin.text.size() < 10000)
            skin.text[line.number] = line.head.substr(0, 400);
        const SkinKey *k = findskinkey(line.head[0]);
        if (!k) {
            unsigned char c = line.head[0];
            if (std::isalnum(c) || c == ' ' || c == '\t') {
                Problem &p = report(skin, line.number, 1, false,
                                    "the line starts with " + quoted(line.head.substr(0, 1)) +
                                        ", which is no key: the game ignores it");
                p.notes.push_back("keys are the lower-case letters a to z without q, as the first character");
            }
            continue;
        }
        checkrepeat(skin, *k, line);
        if (k->kind == SKIN_IMAGE && keying.imagelines.size() < keeplimit)
            keying.imagelines.push_back(std::make_pair(line.number, keying.current));
        size_t before = skin.problems.size();
        bool ok = checkkeyed(skin, *k, line);
        if (ok && k->kind != SKIN_FIXED)
            skin.valuecol[k->key] = int(line.eq + 2);
        if (k->key == 'e' && ok) {
            keying.current = line.value.substr(0, 8);
            keying.set = true;
        }
        if (stopped) {
            for (size_t i = before; i < skin.problems.size(); i++)
                if (skin.problems[i].stopsload)
                    skin.problems[i].notes.push_back("the game stops reading at line " +
                                                     std::to_string(skin.stopline) + ", before this one");
            continue;
        }
        if (ok) {
            skin.accepted++;
        } else {
            stopped = true;
            skin.stopline = line.number;
        }
        // The game's count goes on over repeated keys; only a failure ends it.
    }
    notewindows(skin);
    for (size_t i = 0; i < keying.imagelines.size(); i++) {
        if (!keying.set || keying.imagelines[i].second == keying.current)
            continue;
        Problem &p = report(skin, keying.imagelines[i].first, 1, false,
                            "this image is read before the alpha colour line: the game keys it on " +
                                keying.imagelines[i].second + ", not on " + keying.current);
        p.notes.push_back("put the 'e' line first: an image takes the alpha colour read before it");
    }
    skin.loads = skin.accepted == skinkeycount;
}


// --- what the whole file leaves out ------------------------------------------

const char *examplefile(char key)
{
    switch (key) {
    case 'a': return "background.png";
    case 'b': return "pieces.png";
    case 'c': return "diag1.png";
    case 'd': return "diag2.png";
    case 's': return "players.png";
    case 'w': return "horzline.png";
    case 'x': return "vertline.png";
    default: return "font.ttf";
    }
}

void checkmissing(Skin &skin)
{
    for (int i = 0; i < skinkeycount; i++) {
        const SkinKey &k = skinkeys[i];
        if (skin.firstline.count(k.key))
            continue;
        Problem &p = report(skin, 0, 0, true, "no " + keyname(k) + " line");
        std::string value = k.kind == SKIN_FIXED ? k.layout->example : examplefile(k.key);
        p.notes.push_back("add a line such as " + quoted(std::string(1, k.key) + " " + k.meaning + "=" + value));
    }
}

// --- how it will look ----------------------------------------------------------

bool given(const Skin &skin, const char *keys)
{
    for (; *keys; keys++)
        if (!skin.numbers.count(*keys))
            return false;
    return true;
}

int num(const Skin &skin, char key, int field)
{
    return skin.numbers.find(key)->second[field];
}

Rect rectof(const Skin &skin, char key, int first)
{
    Rect r = {num(skin, key, first), num(skin, key, first + 1), num(skin, key, first + 2), num(skin, key, first + 3)};
    return r;
}

std::string show(const Rect &r)
{
    return threedigits(r.x) + "," + threedigits(r.y) + " size " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

bool overlap(const Rect &a, const Rect &b)
{
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

bool within(const Rect &r, int w, int h)
{
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}

void warnat(Skin &skin, char key, const std::string &message, const std::string &note = "")
{
    int line = skin.valueline.count(key) ? skin.valueline[key] : 0;
    int col = skin.valuecol.count(key) ? skin.valuecol[key] : 0;
    Problem &p = report(skin, line, col, false, message);
    if (!note.empty())
        p.notes.push_back(note);
}

struct Area {
    std::string name;
    char key;
    Rect r;
};

std::vector<Area> squaresof(const Skin &skin)
{
    std::vector<Area> out;
    if (!given(skin, "op"))
        return out;
    for (int i = 0; i < 9; i++) {
        Rect r = {num(skin, 'o', 2 * i), num(skin, 'o', 2 * i + 1), num(skin, 'p', 0), num(skin, 'p', 1)};
        out.push_back(Area{"square " + std::to_string(i), 'o', r});
    }
    return out;
}

// The score areas the game clears: the blocks themselves, or, when the X
// and O blocks both sit at 0,0, each position with its block's size.
std::vector<Area> scoresof(const Skin &skin, bool &restore)
{
    std::vector<Area> out;
    restore = false;
    if (!given(skin, "ghijkl"))
        return out;
    restore = num(skin, 'g', 0) == 0 && num(skin, 'g', 1) == 0 && num(skin, 'h', 0) == 0 && num(skin, 'h', 1) == 0;
    const char *names[] = {"X score area", "O score area", "draw score area"};
    const char blocks[] = "ghi", positions[] = "jkl";
    for (int i = 0; i < 3; i++) {
        Rect r = rectof(skin, blocks[i], 0);
        if (restore) {
            r.x = num(skin, positions[i], 0);
            r.y = num(skin, positions[i], 1);
        }
        out.push_back(Area{names[i], blocks[i], r});
    }
    return out;
}

std::vector<Area> slotsof(const Skin &skin)
{
    std::vector<Area> out;
    if (!given(skin, "tu"))
        return out;
    for (int i = 0; i < 2; i++) {
        Rect r = {num(skin, 'u', 2 * i), num(skin, 'u', 2 * i + 1), num(skin, 't', 0), num(skin, 't', 1)};
        out.push_back(Area{i == 0 ? "first panel slot" : "second panel slot", 'u', r});
    }
    return out;
}

void checkscreen(Skin &skin, const std::vector<Area> &areas)
{
    for (size_t i = 0; i < areas.size(); i++)
        if (!within(areas[i].r, screenw, screenh))
            warnat(skin, areas[i].key,
                   "the " + areas[i].name + " (" + show(areas[i].r) + ") reaches off the 320x240 screen");
}

void checkoverlaps(Skin &skin, const std::vector<Area> &a, const std::vector<Area> &b, bool same, const char *why)
{
    for (size_t i = 0; i < a.size(); i++)
        for (size_t j = same ? i + 1 : 0; j < b.size(); j++)
            if (overlap(a[i].r, b[j].r))
                warnat(skin, a[i].key,
                       "the " + a[i].name + " (" + show(a[i].r) + ") overlaps the " + b[j].name + " (" +
                           show(b[j].r) + ")",
                       why);
}

void checkimagesize(Skin &skin)
{
    std::map<char, Image>::iterator bg = skin.images.find('a');
    if (bg != skin.images.end() && (bg->second.w != screenw || bg->second.h != screenh)) {
        Problem &p = report(skin, bg->second.line, 0, false,
                            quoted(bg->second.name) + " is " + std::to_string(bg->second.w) + "x" +
                                std::to_string(bg->second.h) + ": the background must be 320x240, the screen's size");
        p.col = skin.valuecol.count('a') ? skin.valuecol['a'] : 1;
    }
}

void checkclips(Skin &skin, char sheetkey, char key, int first, const std::string &what)
{
    std::map<char, Image>::iterator sheet = skin.images.find(sheetkey);
    if (sheet == skin.images.end() || !skin.numbers.count(key))
        return;
    Rect r;
    if (key == 't') {
        Rect l = {num(skin, 't', first), num(skin, 't', first + 1), num(skin, 't', 0), num(skin, 't', 1)};
        r = l;
    } else
        r = rectof(skin, key, first);
    if (!within(r, sheet->second.w, sheet->second.h))
        warnat(skin, key,
               "the " + what + " (" + show(r) + ") reaches outside " + quoted(sheet->second.name) + ", which is " +
                   std::to_string(sheet->second.w) + "x" + std::to_string(sheet->second.h),
               "what lies outside the image is drawn as nothing");
}

void checklayout(Skin &skin)
{
    checkimagesize(skin);
    checkclips(skin, 'b', 'm', 0, "first piece");
    checkclips(skin, 'b', 'n', 0, "second piece");
    const char *labels[] = {"human label", "random computer label", "searching computer label"};
    for (int k = 0; k < 3; k++)
        checkclips(skin, 's', 't', 2 + 2 * k, labels[k]);

    std::vector<Area> squares = squaresof(skin), slots = slotsof(skin);
    bool restore = false;
    std::vector<Area> scores = scoresof(skin, restore);
    if (given(skin, "p") && (num(skin, 'p', 0) == 0 || num(skin, 'p', 1) == 0))
        warnat(skin, 'p', "the squares have no size: the board will not show");
    checkscreen(skin, squares);
    checkscreen(skin, scores);
    checkscreen(skin, slots);
    checkoverlaps(skin, squares, squares, true, "each square is redrawn over its neighbours as the cursor moves");
    checkoverlaps(skin, squares, scores, false, "redrawing the scores wipes that part of the board");
    checkoverlaps(skin, squares, slots, false, "redrawing the player panel wipes that part of the board");
    if (slots.size() == 2 && overlap(slots[0].r, slots[1].r))
        warnat(skin, 't',
               "labels of " + std::to_string(slots[0].r.w) + "x" + std::to_string(slots[0].r.h) +
                   " are too big for the panel slots at " + threedigits(slots[0].r.x) + "," +
                   threedigits(slots[0].r.y) + " and " + threedigits(slots[1].r.x) + "," + threedigits(slots[1].r.y) +
                   ": the slots overlap",
               "each slot takes the size of the labels: make the labels smaller or move the slots apart");
    checkoverlaps(skin, slots, scores, false, "redrawing the player panel wipes part of the scores");
    checkoverlaps(skin, scores, scores, true, "each score is cleared over its neighbour");
}

// The widest figure the game draws, in the font the game would use.
void checkscorefit(Skin &skin, TTF_Font *font, const std::string &fontname, int size)
{
    bool restore = false;
    std::vector<Area> scores = scoresof(skin, restore);
    int tw = 0, th = 0;
    if (scores.empty() || !font || TTF_SizeText(font, "999", &tw, &th) != 0)
        return;
    const char positions[] = "jkl";
    for (int i = 0; i < 3; i++) {
        Rect text = {num(skin, positions[i], 0), num(skin, positions[i], 1), tw, th};
        const Rect &a = scores[i].r;
        bool fits = text.x >= a.x && text.y >= a.y && text.x + tw <= a.x + a.w && text.y + th <= a.y + a.h;
        if (!fits)
            warnat(skin, scores[i].key,
                   "the " + scores[i].name + " (" + show(a) + ") is too small for \"999\", which takes " +
                       std::to_string(tw) + "x" + std::to_string(th) + " at " + threedigits(text.x) + "," +
                       threedigits(text.y) + " in " + fontname + " at " + std::to_string(size) + " points",
                   "old figures will show through new ones: make the block bigger or the font smaller");
    }
}

void checkfont(Skin &skin)
{
    int size = skin.numbers.count('z') ? num(skin, 'z', 0) : 18;
    TTF_Font *font = NULL;
    std::string name = quoted(skin.fontfile);
    if (!skin.fontfile.empty()) {
        font = TTF_OpenFont(skin.fontfile.c_str(), size);
        if (!font) {
            Problem &p = report(skin, skin.fontline, skin.valuecol.count('y') ? skin.valuecol['y'] : 1, false,
                                quoted(skin.fontfile) + " is no font the game can open at " + std::to_string(size) +
                                    " points: it will use quib.ttf at 18 points instead");
            p.notes.push_back(gameprints("In the Default font part, opps\n"));
            p.notes.push_back("name a TrueType (.ttf) or OpenType font file");
        }
    }
    if (!font && skinfileopens("quib.ttf")) {
        font = TTF_OpenFont("quib.ttf", 18);
        name = "quib.ttf";
        size = 18;
    }
    // Without a size the game reads none: it would load the skin only
    // through a repeated key, and then its size is its own.
    if (skin.numbers.count('z') || skin.loads)
        checkscorefit(skin, font, name, size);
    if (font)
        TTF_CloseFont(font);
}

// --- one skin from start to end --------------------------------------------

bool openconfig(Skin &skin, FILE *&f)
{
    f = NULL;
    struct stat st;
    if (stat(skin.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Problem &p = report(skin, 0, 0, true, "there is no skin folder " + quoted(skin.label));
        p.notes.push_back("a NAME is looked up in skins/ of the working directory: run this from the game's "
                          "folder, or give the skin's path with a '/'");
        return false;
    }
    const std::string opens = "the game prints \"Unable to open '" + skin.config + "'\"";
    if (stat(skin.config.c_str(), &st) != 0) {
        Problem &p = report(skin, 0, 0, true, "there is no config.txt in " + quoted(skin.label));
        p.notes.push_back(opens);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        Problem &p = report(skin, 0, 0, true, "config.txt is a directory, not a text file");
        p.notes.push_back("the game reads no line from it and finds none of the 25 keys");
        return false;
    }
    if (!safetoopen(skin.config.c_str())) {
        Problem &p = report(skin, 0, 0, true, "config.txt is a named pipe, socket or device, not a text file");
        p.notes.push_back(opens);
        return false;
    }
    f = fopen(skin.config.c_str(), "r");
    if (!f) {
        Problem &p = report(skin, 0, 0, true, "config.txt cannot be read: " + std::string(strerror(errno)));
        p.notes.push_back(opens);
        return false;
    }
    return true;
}

void checkskin(Skin &skin)
{
    if (skin.name.size() > longestname) {
        Problem &p = report(skin, 0, 0, true,
                            "the skin's name is " + std::to_string(skin.name.size()) + " characters long; the game "
                            "takes at most 237");
        p.notes.push_back("the game prints \"Skin and path to long for variable\"");
        return;
    }
    FILE *f = NULL;
    if (!openconfig(skin, f))
        return;
    readconfig(skin, f);
    fclose(f);
    if (skin.binary)
        report(skin, 0, 0, false, "config.txt holds NUL bytes: is it the text file you meant?");
    checkmissing(skin);
    checklayout(skin);
    checkfont(skin);
}

// --- the report ----------------------------------------------------------------

std::string shown(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size() && i < 300; i++) {
        unsigned char c = text[i];
        out += c == '\t' ? ' ' : (c < 0x20 || c >= 0x7f) ? '?' : char(c);
    }
    while (!out.empty() && text.size() <= 300 && text.back() == '\r' && out.back() == '?' && out.size() == text.size())
        out.pop_back();
    return out;
}

bool iserror(const Skin &skin, const Problem &p)
{
    return p.stopsload && !skin.loads;
}

void printproblem(const Skin &skin, const Problem &p)
{
    std::string where = skin.config + ":";
    if (p.line > 0)
        where += std::to_string(p.line) + ":" + std::to_string(p.col) + ":";
    printf("%s %s: %s\n", where.c_str(), iserror(skin, p) ? "error" : "warning", p.message.c_str());
    std::map<int, std::string>::const_iterator text = skin.text.find(p.line);
    if (p.line > 0 && text != skin.text.end() && p.col <= 300) {
        printf("%s\n", shown(text->second).c_str());
        printf("%s^\n", std::string(p.col > 0 ? p.col - 1 : 0, ' ').c_str());
    }
    for (size_t i = 0; i < p.notes.size(); i++)
        printf("%s note: %s\n", where.c_str(), p.notes[i].c_str());
    if (p.stopsload && skin.loads)
        printf("%s note: the game still loads the skin: it counts 25 accepted lines all the same\n", where.c_str());
}

bool byline(const Problem &a, const Problem &b)
{
    int la = a.line ? a.line : 1 << 30, lb = b.line ? b.line : 1 << 30;
    return la != lb ? la < lb : a.col < b.col;
}

// Prints the report of one skin; returns its error and warning counts.
void printreport(Skin &skin, int &errors, int &warnings)
{
    std::stable_sort(skin.problems.begin(), skin.problems.end(), byline);
    errors = skin.loads ? 0 : skin.stops;
    warnings = skin.warns + (skin.loads ? skin.stops : 0);
    for (size_t i = 0; i < skin.problems.size() && int(i) < printlimit; i++)
        printproblem(skin, skin.problems[i]);
    if (errors + warnings > printlimit)
        printf("%s: %d more problems not shown\n", skin.config.c_str(), errors + warnings - printlimit);
    if (!skin.loads)
        printf("%s: %s, %s: the game would show the default skin instead\n", skin.label.c_str(),
               plural(errors, "error").c_str(), plural(warnings, "warning").c_str());
    else if (warnings)
        printf("%s: %s: the game loads this skin, but it will not look as meant\n", skin.label.c_str(),
               plural(warnings, "warning").c_str());
    else
        printf("%s: no problems: the game loads this skin\n", skin.label.c_str());
}

Skin skinfor(const std::string &arg)
{
    Skin skin;
    if (arg.find('/') == std::string::npos) {
        skin.label = "skins/" + arg;
        skin.name = arg;
    } else {
        skin.label = arg;
        while (skin.label.size() > 1 && skin.label.back() == '/')
            skin.label.pop_back();
        size_t slash = skin.label.rfind('/');
        skin.name = slash == std::string::npos ? skin.label : skin.label.substr(slash + 1);
    }
    skin.dir = skin.label + "/";
    skin.config = skin.dir + "config.txt";
    return skin;
}

void checkusage(FILE *out)
{
    fprintf(out, "usage: noughts-skin check [--strict] NAME|DIR...\n");
}

}  // namespace

int checkcommand(int argc, char **argv)
{
    bool strict = false;
    std::vector<std::string> skins;
    bool options = true;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (options && arg == "--strict")
            strict = true;
        else if (options && (arg == "--help" || arg == "-h")) {
            checkusage(stdout);
            return 0;
        } else if (options && arg == "--")
            options = false;
        else if (options && arg.size() > 1 && arg[0] == '-') {
            fprintf(stderr, "noughts-skin check: unknown option '%s'\n", arg.c_str());
            checkusage(stderr);
            return 64;
        } else if (arg.empty()) {
            fprintf(stderr, "noughts-skin check: an empty skin name\n");
            return 64;
        } else
            skins.push_back(arg);
    }
    if (skins.empty()) {
        fprintf(stderr, "noughts-skin check: name at least one skin\n");
        checkusage(stderr);
        return 64;
    }
    if (TTF_Init() == -1) {
        fprintf(stderr, "noughts-skin check: cannot start the font library: %s\n", TTF_GetError());
        return 1;
    }
    bool anyerrors = false, anywarnings = false;
    for (size_t i = 0; i < skins.size(); i++) {
        Skin skin = skinfor(skins[i]);
        checkskin(skin);
        int errors = 0, warnings = 0;
        printreport(skin, errors, warnings);
        anyerrors = anyerrors || !skin.loads;
        anywarnings = anywarnings || warnings > 0;
    }
    fflush(stdout);
    TTF_Quit();
    if (anyerrors)
        return 1;
    return strict && anywarnings ? 2 : 0;
}
