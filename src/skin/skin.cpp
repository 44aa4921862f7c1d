// skin.cpp -- reads a skin's config.txt into the skin state
#include "skin/skin.h"

#include "platform/platform.h"
#include "render/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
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
std::string loadedskin;

// A skin name this long still fits "skins/NAME/config.txt" in the 255 bytes
// that skins have always been allowed.
const size_t longestskinname = 237;
static const int totalcnt = 25;
// A real config.txt has 25 short lines; these leave room for any amount of
// comment while a file that never ends (a link to /proc/self/pagemap, say)
// costs a moment and no more.
const size_t longestconfig = 4UL << 20;
const int mostconfiglines = 200000;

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
// carriage returns and NUL bytes included, belongs to the line.  Takes at
// most left bytes, the line feed included, and counts them off.
static std::string readline(FILE *file, size_t &left)
{
    std::string line;
    int c;
    while (left > 0 && (c = fgetc(file)) != EOF) {
        left--;
        if (c == '\n')
            break;
        line += char(c);
    }
    return line;
}

// Whether the file goes on after the loader stopped reading it.
static bool goeson(FILE *file)
{
    int c = fgetc(file);
    return c != EOF;
}

bool skinfileopens(const std::string &path)
{
    FILE *f = safetoopen(path.c_str()) ? fopen(path.c_str(), "r") : NULL;
    if (!f)
        return false;
    fclose(f);
    return true;
}

int readskinfields(const SkinLayout *layout, const std::string &value, int *fields)
{
    const char *p = layout->pattern;
    int n = 0;
    for (size_t at = 0; p[at]; at++) {
        if (p[at] == 'D') {
            fields[n++] = str2int(value[at], value[at + 1], value[at + 2]);
            at += 2;
        } else if (p[at] == 'H') {
            fields[n++] = hex2int(value[at], value[at + 1]);
            at += 1;
        }
    }
    return n;
}

static void setcolour(const int *f, int &r, int &g, int &b)
{
    r = f[0];
    g = f[1];
    b = f[2];
}

static void setrect(const int *f, SDL_Rect &r)
{
    r.x = Sint16(f[0]);
    r.y = Sint16(f[1]);
    r.w = Uint16(f[2]);
    r.h = Uint16(f[3]);
}

static void setpos(const int *f, SDL_Rect &r)
{
    r.x = Sint16(f[0]);
    r.y = Sint16(f[1]);
}

// Replaces what an image variable held with a fresh load of path.
static bool loadinto(SDL_Surface *&image, const std::string &path)
{
    if (image) {
        pixelsleft += long(image->w) * image->h;
        SDL_FreeSurface(image);
    }
    image = load_image(path.c_str());
    return image != NULL;
}

// Working values of the load in progress; loadskin sets them afresh.
static std::string skindir;   // "skins/NAME/"
static std::string fontpath;  // set by a y line
static int fontsize;          // set by a z line

static void setalpha(const int *f) { setcolour(f, ared, agreen, ablue); }
static void settext(const int *f) { setcolour(f, tred, tgreen, tblue); }
static void setbg(const int *f) { setcolour(f, bred, bgreen, bblue); }
static void sethighlight(const int *f) { setcolour(f, pred, pgreen, pblue); }
static void setxblock(const int *f) { setrect(f, xscoreblock); }
static void setoblock(const int *f) { setrect(f, oscoreblock); }
static void setdrawblock(const int *f) { setrect(f, drawscoreblock); }
static void setxpos(const int *f) { setpos(f, xscorepos); }
static void setopos(const int *f) { setpos(f, oscorepos); }
static void setdrawpos(const int *f) { setpos(f, drawscorepos); }
static void setclip0(const int *f) { setrect(f, clip[0]); }
static void setclip1(const int *f) { setrect(f, clip[1]); }
static void setfontsize(const int *f) { fontsize = f[0]; }

static void setsquares(const int *f)
{
    for (int i = 0; i < 9; i++)
        setpos(f + 2 * i, squares[i]);
}

static void setsquaresize(const int *f)
{
    squares[0].w = Uint16(f[0]);
    squares[0].h = Uint16(f[1]);
}

// Label width and height, then the x and y of each of the three labels.
static void setlabels(const int *f)
{
    for (int k = 0; k < 3; k++) {
        setpos(f + 2 + 2 * k, playerclip[k]);
        playerclip[k].w = Uint16(f[0]);
        playerclip[k].h = Uint16(f[1]);
    }
}

static void setslots(const int *f)
{
    setpos(f, playerclip[3]);
    setpos(f + 2, playerclip[4]);
}

static const SkinLayout number = {"number", "nnn", "DDD", "016"};
static const SkinLayout colour = {"colour", "RR,GG,BB", "HH,HH,HH", "FF,00,FF"};
static const SkinLayout rectangle = {"rectangle", "xxx,yyy,www,hhh", "DDD,DDD,DDD,DDD", "246,147,064,020"};
static const SkinLayout pair = {"pair", "xxx,yyy", "DDD,DDD", "251,148"};
static const SkinLayout squarepositions = {
    "square positions", "nine pairs xxx,yyy joined by commas",
    "DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD",
    "012,029,074,029,136,029,012,091,074,091,136,091,012,153,074,153,136,153"};
static const SkinLayout labelset = {
    "label set", "www,hhh then x,y of the labels of types 0, 1 and 2",
    "DDD,DDD,DDD,DDD,DDD,DDD,DDD,DDD", "086,018,000,000,000,018,000,036"};
static const SkinLayout twoslots = {"two slots", "x,y of the first slot then of the second",
                                    "DDD,DDD,DDD,DDD", "227,043,227,067"};

const SkinKey skinkeys[] = {
    {'a', "background image", SKIN_IMAGE, NULL, &background, NULL, NULL,
     "so main file is:%s\n", "Couldn't load the main image\n"},
    {'b', "piece sprite sheet", SKIN_IMAGE, NULL, &sprites, NULL, NULL,
     "so ox file is:%s\n", "Couldn't load the ox image\n"},
    {'c', "win line over the diagonal 2-4-6", SKIN_PATH, NULL, NULL, &diag1, NULL,
     "so diag1 file is:%s\n", "Unable to load Diagonal line\n"},
    {'d', "win line over the diagonal 0-4-8", SKIN_PATH, NULL, NULL, &diag2, NULL,
     "so diag2 file is:%s\n", "Unable to find diagonal files\n"},
    {'e', "alpha colour (colour key of every image)", SKIN_FIXED, &colour, NULL, NULL, setalpha,
     NULL, "Alpha colour line is bad\n"},
    {'f', "score text colour", SKIN_FIXED, &colour, NULL, NULL, settext,
     NULL, "Text colour line is a bad length\n"},
    {'g', "X score block", SKIN_FIXED, &rectangle, NULL, NULL, setxblock,
     NULL, "X Score block coords line, wrong length\n"},
    {'h', "O score block", SKIN_FIXED, &rectangle, NULL, NULL, setoblock,
     NULL, "O Score block coords line, wrong length\n"},
    {'i', "draw score block", SKIN_FIXED, &rectangle, NULL, NULL, setdrawblock,
     NULL, "Draw Score block coords line, wrong length\n"},
    {'j', "X score position", SKIN_FIXED, &pair, NULL, NULL, setxpos,
     NULL, "X Score position coords line, wrong length\n"},
    {'k', "O score position", SKIN_FIXED, &pair, NULL, NULL, setopos,
     NULL, "Y Score position coords line, wrong length\n"},
    {'l', "draw score position", SKIN_FIXED, &pair, NULL, NULL, setdrawpos,
     NULL, "Draw Score position coords line, wrong length\n"},
    {'m', "first piece in the sprite sheet", SKIN_FIXED, &rectangle, NULL, NULL, setclip0,
     NULL, "X sprite coords line, wrong length\n"},
    {'n', "second piece in the sprite sheet", SKIN_FIXED, &rectangle, NULL, NULL, setclip1,
     NULL, "Y sprite coords line, wrong length\n"},
    {'o', "positions of the nine squares", SKIN_FIXED, &squarepositions, NULL, NULL, setsquares,
     NULL, "Square coords line, wrong length\n"},
    {'p', "square width and height", SKIN_FIXED, &pair, NULL, NULL, setsquaresize,
     NULL, "Square size line, wrong length\n"},
    {'r', "background colour", SKIN_FIXED, &colour, NULL, NULL, setbg,
     NULL, "BG colour line is a bad length\n"},
    {'s', "player label image", SKIN_IMAGE, NULL, &players, NULL, NULL,
     NULL, "Couldn't load the player text image\n"},
    {'t', "player labels in the label image", SKIN_FIXED, &labelset, NULL, NULL, setlabels,
     NULL, "Player select line is a bad length\n"},
    {'u', "player panel slots", SKIN_FIXED, &twoslots, NULL, NULL, setslots,
     NULL, "Player text position line is a bad length\n"},
    {'v', "highlight colour of the side to move", SKIN_FIXED, &colour, NULL, NULL, sethighlight,
     NULL, "Player bg colour line is a bad length\n"},
    {'w', "row win line", SKIN_IMAGE, NULL, &horzline, NULL, NULL,
     NULL, "Couldn't load the horizontal line image\n"},
    {'x', "column win line", SKIN_IMAGE, NULL, &vertline, NULL, NULL,
     NULL, "Couldn't load the vertical line image\n"},
    {'y', "font file", SKIN_PATH, NULL, NULL, &fontpath, NULL,
     "so Font file is:%s\n", "Unable to load desired font line\n"},
    {'z', "font size", SKIN_FIXED, &number, NULL, NULL, setfontsize,
     NULL, "font size line is a bad length\n"},
};

const int skinkeycount = int(sizeof skinkeys / sizeof skinkeys[0]);

const SkinKey *findskinkey(char c)
{
    for (int i = 0; i < skinkeycount; i++)
        if (skinkeys[i].key == c)
            return &skinkeys[i];
    return NULL;
}

size_t layoutlength(const SkinLayout *layout)
{
    return strlen(layout->pattern);
}

// Does the work of one keyed line; false when the line fails.
static bool processline(const SkinKey &k, const std::string &v)
{
    std::string file = skindir + v;
    switch (k.kind) {
    case SKIN_IMAGE:
        if (k.before)
            printf(k.before, file.c_str());
        return loadinto(*k.image, file);
    case SKIN_PATH:
        *k.path = file;
        printf(k.before, file.c_str());
        return skinfileopens(file);
    case SKIN_FIXED:
        if (v.size() != layoutlength(k.layout))
            return false;
        int fields[maxskinfields];
        readskinfields(k.layout, v, fields);
        k.store(fields);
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
    font = openskinfont(fontpath, fontsize);
    if (font)
        return;
    printf("In the Default font part, opps\n");
    font = TTF_OpenFont("quib.ttf", 18);
    if (font)
        return;
    printf("Unable to load a font at all\n");
    exit(1);
}

// Whether the file at path ends within limit bytes, read a piece at a time
// and never held.
static bool endsby(const std::string &path, size_t limit)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char chunk[16384];
    size_t total = 0, got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0 && total <= limit)
        total += got;
    bool ends = !ferror(f) && total <= limit;
    fclose(f);
    return ends;
}

TTF_Font *openskinfont(const std::string &path, int size)
{
    // SDL_ttf hands its "cannot open" message, path and all, to SDL_SetError
    // as a format, so a path with a '%' that does not open would crash it:
    // only a file that opens goes to TTF_OpenFont.  FreeType would read a
    // file that never ends until memory runs out.
    if (!skinfileopens(path) || !endsby(path, largestskinfile))
        return NULL;
    return TTF_OpenFont(path.c_str(), size);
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

bool skinnamefits(const std::string &name)
{
    return name.size() <= longestskinname;
}

bool hiddenskinname(const std::string &name)
{
    return name.empty() || name[0] == '.';
}

std::string skinnameproblem(const std::string &name)
{
    if (name.empty())
        return "a skin's name cannot be empty";
    if (name.find('\0') != std::string::npos)
        return "a skin's name holds no NUL byte";
    if (name.find('/') != std::string::npos)
        return "a skin's name holds no '/': it names a folder under skins/";
    if (hiddenskinname(name))
        return "a name beginning with '.' is a hidden folder, which the game does not take for a skin";
    if (!skinnamefits(name)) {
        std::ostringstream most;
        most << "a skin's name may be at most " << longestskinname << " characters long";
        return most.str();
    }
    return "";
}

// The configuration file of the load in progress, closed by loadskin
// however the reading ends.
static FILE *configfile;

static bool readskin(const char *name)
{
    printf("ENTERED loadskin\n");
    printf("Skin name:%s\n", name);
    if (!skinnamefits(name)) {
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

    FILE *file = configfile = safetoopen(path.c_str()) ? fopen(path.c_str(), "r") : NULL;
    if (!file) {
        printf("Unable to open '%s'\n", path.c_str());
        return false;
    }
    printf("We opened the file!\n");

    int cnt = 0;
    bool failed = false;
    size_t left = longestconfig;
    int lines = 0;
    // A read error never reaches the end of the file (config.txt may be a
    // directory), so it ends the reading as well.
    while (!failed && !feof(file) && !ferror(file)) {
        if ((left == 0 || lines == mostconfiglines) && goeson(file)) {
            printf("config.txt goes on past %lu bytes or %i lines, more than a skin has: not read further\n",
                   (unsigned long)longestconfig, mostconfiglines);
            return false;
        }
        lines++;
        std::string line = readline(file, left);
        size_t eq = line.find('=');
        printf("Just read in:%s\n", line.c_str());
        printf("'=' is at position:%i\n", eq == std::string::npos ? -1 : int(eq));
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        printf("Value of the config is:%s\n", value.c_str());
        const SkinKey *k = findskinkey(line[0]);
        if (k) {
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
    configfile = NULL;
    printf("totalcnt=%i cnt=%i\n\n", totalcnt, cnt);
    if (cnt != totalcnt) {
        printf("Counts didn't match\n");
        return false;
    }
    printf("Counts matched\n");
    derivesizes();
    openfont();
    loadedskin = name;
    return true;
}

bool loadskin(const char *name)
{
    pixelsleft = skinpixels;
    bool loaded = false;
    try {
        loaded = readskin(name);
    } catch (const std::bad_alloc &) {
        // The decoders fail into a refused line when memory runs out; the
        // loader's own small allocations fail the whole load the same way.
        printf("Out of memory while loading the skin\n");
    }
    if (configfile)
        fclose(configfile);
    configfile = NULL;
    pixelsleft = skinpixels;
    return loaded;
}
