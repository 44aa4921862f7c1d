// skin.cpp -- reads a skin's config.txt into the skin state
#include "skin/skin.h"

#include "platform/platform.h"
#include "render/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

SDL_Surface *background;
SDL_Surface *sprites;
SDL_Surface *players;
SDL_Surface *horzline;
SDL_Surface *vertline;
std::string diag1;
std::string diag2;

int ared, agreen, ablue;
int tred, tgreen, tblue;
int bred, bgreen, bblue;
int pred, pgreen, pblue;

SDL_Rect xscoreblock, oscoreblock, drawscoreblock;
SDL_Rect xscorepos, oscorepos, drawscorepos;
SDL_Rect clip[2];
SDL_Rect squares[9];
SDL_Rect playerclip[5];

TTF_Font *font;

// A skin name this long still fits "skins/NAME/config.txt" in the 255 bytes
// that skins have always been allowed.
static const size_t longestname = 237;
static const int totalcnt = 25;

int hex2int(char high, char low)
{
    static const char digits[] = "0123456789ABCDEF";
    const char *h = high ? strchr(digits, high) : NULL;
    const char *l = low ? strchr(digits, low) : NULL;
    int hv = h ? int(h - digits) : 0;
    int lv = l ? int(l - digits) : 0;
    return 16 * hv + lv;
}

static int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

int str2int(char a, char b, char c)
{
    return 100 * digit(a) + 10 * digit(b) + digit(c);
}

// Reads one line up to its line feed, which is dropped; anything else,
// carriage returns and NUL bytes included, belongs to the line.
static std::string readline(FILE *file)
{
    std::string line;
    int c;
    while ((c = fgetc(file)) != EOF && c != '\n')
        line += char(c);
    return line;
}

static bool fileopens(const std::string &path)
{
    FILE *f = safetoopen(path.c_str()) ? fopen(path.c_str(), "r") : NULL;
    if (!f)
        return false;
    fclose(f);
    return true;
}

static int num(const std::string &v, size_t at)
{
    return str2int(v[at], v[at + 1], v[at + 2]);
}

static void readcolour(const std::string &v, int &r, int &g, int &b)
{
    r = hex2int(v[0], v[1]);
    g = hex2int(v[3], v[4]);
    b = hex2int(v[6], v[7]);
}

static void readrect(const std::string &v, SDL_Rect &r)
{
    r.x = Sint16(num(v, 0));
    r.y = Sint16(num(v, 4));
    r.w = Uint16(num(v, 8));
    r.h = Uint16(num(v, 12));
}

static void readpos(const std::string &v, size_t at, SDL_Rect &r)
{
    r.x = Sint16(num(v, at));
    r.y = Sint16(num(v, at + 4));
}

// Replaces what an image variable held with a fresh load of path.
static bool loadinto(SDL_Surface *&image, const std::string &path)
{
    if (image)
        SDL_FreeSurface(image);
    image = load_image(path.c_str());
    return image != NULL;
}

// Working values of the load in progress; loadskin sets them afresh.
static std::string skindir;   // "skins/NAME/"
static std::string fontpath;  // set by a y line
static int fontsize;          // set by a z line

static void setalpha(const std::string &v) { readcolour(v, ared, agreen, ablue); }
static void settext(const std::string &v) { readcolour(v, tred, tgreen, tblue); }
static void setbg(const std::string &v) { readcolour(v, bred, bgreen, bblue); }
static void sethighlight(const std::string &v) { readcolour(v, pred, pgreen, pblue); }
static void setxblock(const std::string &v) { readrect(v, xscoreblock); }
static void setoblock(const std::string &v) { readrect(v, oscoreblock); }
static void setdrawblock(const std::string &v) { readrect(v, drawscoreblock); }
static void setxpos(const std::string &v) { readpos(v, 0, xscorepos); }
static void setopos(const std::string &v) { readpos(v, 0, oscorepos); }
static void setdrawpos(const std::string &v) { readpos(v, 0, drawscorepos); }
static void setclip0(const std::string &v) { readrect(v, clip[0]); }
static void setclip1(const std::string &v) { readrect(v, clip[1]); }
static void setfontsize(const std::string &v) { fontsize = num(v, 0); }

static void setsquares(const std::string &v)
{
    for (int i = 0; i < 9; i++)
        readpos(v, 8 * i, squares[i]);
}

static void setsquaresize(const std::string &v)
{
    squares[0].w = Uint16(num(v, 0));
    squares[0].h = Uint16(num(v, 4));
}

static void setlabels(const std::string &v)
{
    for (int k = 0; k < 3; k++) {
        readpos(v, 8 + 8 * k, playerclip[k]);
        playerclip[k].w = Uint16(num(v, 0));
        playerclip[k].h = Uint16(num(v, 4));
    }
}

static void setslots(const std::string &v)
{
    readpos(v, 0, playerclip[3]);
    readpos(v, 8, playerclip[4]);
}

enum Kind { IMAGE, PATH, FIXED };

// One configuration key: what its value is and where it goes.
struct Key {
    char key;
    Kind kind;
    SDL_Surface **image;                  // IMAGE: the variable that owns the surface
    std::string *path;                    // PATH: the variable that keeps the path
    size_t length;                        // FIXED: the one length a value may have
    void (*store)(const std::string &);  // FIXED: reads the value into its variables
    const char *before;                   // printed with the file's path before the work, or null
    const char *failure;                  // printed when the line fails
};

static const Key keys[] = {
    {'a', IMAGE, &background, NULL, 0, NULL, "so main file is:%s\n", "Couldn't load the main image\n"},
    {'b', IMAGE, &sprites, NULL, 0, NULL, "so ox file is:%s\n", "Couldn't load the ox image\n"},
    {'c', PATH, NULL, &diag1, 0, NULL, "so diag1 file is:%s\n", "Unable to load Diagonal line\n"},
    {'d', PATH, NULL, &diag2, 0, NULL, "so diag2 file is:%s\n", "Unable to find diagonal files\n"},
    {'e', FIXED, NULL, NULL, 8, setalpha, NULL, "Alpha colour line is bad\n"},
    {'f', FIXED, NULL, NULL, 8, settext, NULL, "Text colour line is a bad length\n"},
    {'g', FIXED, NULL, NULL, 15, setxblock, NULL, "X Score block coords line, wrong length\n"},
    {'h', FIXED, NULL, NULL, 15, setoblock, NULL, "O Score block coords line, wrong length\n"},
    {'i', FIXED, NULL, NULL, 15, setdrawblock, NULL, "Draw Score block coords line, wrong length\n"},
    {'j', FIXED, NULL, NULL, 7, setxpos, NULL, "X Score position coords line, wrong length\n"},
    {'k', FIXED, NULL, NULL, 7, setopos, NULL, "Y Score position coords line, wrong length\n"},
    {'l', FIXED, NULL, NULL, 7, setdrawpos, NULL, "Draw Score position coords line, wrong length\n"},
    {'m', FIXED, NULL, NULL, 15, setclip0, NULL, "X sprite coords line, wrong length\n"},
    {'n', FIXED, NULL, NULL, 15, setclip1, NULL, "Y sprite coords line, wrong length\n"},
    {'o', FIXED, NULL, NULL, 71, setsquares, NULL, "Square coords line, wrong length\n"},
    {'p', FIXED, NULL, NULL, 7, setsquaresize, NULL, "Square size line, wrong length\n"},
    {'r', FIXED, NULL, NULL, 8, setbg, NULL, "BG colour line is a bad length\n"},
    {'s', IMAGE, &players, NULL, 0, NULL, NULL, "Couldn't load the player text image\n"},
    {'t', FIXED, NULL, NULL, 31, setlabels, NULL, "Player select line is a bad length\n"},
    {'u', FIXED, NULL, NULL, 15, setslots, NULL, "Player text position line is a bad length\n"},
    {'v', FIXED, NULL, NULL, 8, sethighlight, NULL, "Player bg colour line is a bad length\n"},
    {'w', IMAGE, &horzline, NULL, 0, NULL, NULL, "Couldn't load the horizontal line image\n"},
    {'x', IMAGE, &vertline, NULL, 0, NULL, NULL, "Couldn't load the vertical line image\n"},
    {'y', PATH, NULL, &fontpath, 0, NULL, "so Font file is:%s\n", "Unable to load desired font line\n"},
    {'z', FIXED, NULL, NULL, 3, setfontsize, NULL, "font size line is a bad length\n"},
};

static const Key *findkey(char c)
{
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; i++)
        if (keys[i].key == c)
            return &keys[i];
    return NULL;
}

// Does the work of one keyed line; false when the line fails.
static bool processline(const Key &k, const std::string &v)
{
    std::string file = skindir + v;
    switch (k.kind) {
    case IMAGE:
        if (k.before)
            printf(k.before, file.c_str());
        return loadinto(*k.image, file);
    case PATH:
        *k.path = file;
        printf(k.before, file.c_str());
        return fileopens(file);
    case FIXED:
        if (v.size() != k.length)
            return false;
        k.store(v);
        return true;
    }
    return false;
}

static void derivesizes()
{
    for (int slot = 3; slot <= 4; slot++) {
        playerclip[slot].w = playerclip[0].w;
        playerclip[slot].h = playerclip[0].h;
    }
    xscorepos.w = xscoreblock.w;
    xscorepos.h = xscoreblock.h;
    oscorepos.w = oscoreblock.w;
    oscorepos.h = oscoreblock.h;
    drawscorepos.w = drawscoreblock.w;
    drawscorepos.h = drawscoreblock.h;
}

static void openfont()
{
    printf("Trying to open font:%s\n", fontpath.c_str());
    printf("At size:%i\n", fontsize);
    // A second successful load would otherwise lose the first one's font.
    if (font)
        TTF_CloseFont(font);
    // SDL_ttf hands its "cannot open" message, path and all, to SDL_SetError
    // as a format, so a path with a '%' that does not open would crash it:
    // only a file that opens goes to TTF_OpenFont.
    font = fileopens(fontpath) ? TTF_OpenFont(fontpath.c_str(), fontsize) : NULL;
    if (font)
        return;
    printf("In the Default font part, opps\n");
    font = TTF_OpenFont("quib.ttf", 18);
    if (font)
        return;
    printf("Unable to load a font at all\n");
    exit(1);
}

void ensurefont()
{
    if (font)
        return;
    font = TTF_OpenFont("quib.ttf", 18);
    if (!font) {
        printf("No font could be loaded\n");
        exit(1);
    }
}

bool loadskin(const char *name)
{
    printf("ENTERED loadskin\n");
    printf("Skin name:%s\n", name);
    if (strlen(name) > longestname) {
        printf("Skin and path to long for variable\n");
        return false;
    }
    printf("Now making string\n");
    skindir = std::string("skins/") + name + "/";
    fontpath.clear();
    // A skin that never names a size gets the last-resort font's.
    fontsize = 18;
    std::string path = skindir + "config.txt";
    printf("So full path is:%s\n", path.c_str());

    FILE *file = safetoopen(path.c_str()) ? fopen(path.c_str(), "r") : NULL;
    if (!file) {
        printf("Unable to open '%s'\n", path.c_str());
        return false;
    }
    printf("We opened the file!\n");

    int cnt = 0;
    bool failed = false;
    // A read error never reaches the end of the file (config.txt may be a
    // directory), so it ends the reading as well.
    while (!failed && !feof(file) && !ferror(file)) {
        std::string line = readline(file);
        size_t eq = line.find('=');
        printf("Just read in:%s\n", line.c_str());
        printf("'=' is at position:%i\n", eq == std::string::npos ? -1 : int(eq));
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        printf("Value of the config is:%s\n", value.c_str());
        if (const Key *k = findkey(line[0])) {
            if (processline(*k, value)) {
                cnt++;
            } else {
                printf("%s", k->failure);
                failed = true;
            }
        }
        printf("\n");
    }
    fclose(file);
    printf("totalcnt=%i cnt=%i\n\n", totalcnt, cnt);
    if (cnt != totalcnt) {
        printf("Counts didn't match\n");
        return false;
    }
    printf("Counts matched\n");
    derivesizes();
    openfont();
    return true;
}
