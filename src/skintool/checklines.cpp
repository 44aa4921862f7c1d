// checklines.cpp -- noughts-skin check, line by line: reads config.txt as the
// game does, with the game's own table of keys, and names what is wrong with
// each line

#include "skintool/checkskin.h"

#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace skincheck {

namespace {

// Bytes of a line kept for the report and the value; a longer line is
// measured, not stored (no file name or fixed value is that long).
const size_t linecap = 65536;

struct Line {
    int number = 0;
    std::string head;           // the first linecap bytes
    size_t length = 0;          // its true length in bytes
    size_t eq = std::string::npos;
    std::string value;          // the first linecap bytes after the '='
    size_t valuelength = 0;
};


std::string keyname(const SkinKey &k)
{
    return std::string("'") + k.key + "' (" + k.meaning + ")";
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
    // A line that goes on past what the game reads of the whole file is
    // not read further: config.txt may be a file that never ends.
    for (; c != EOF && c != '\n' && line.length <= longestconfig; c = fgetc(f)) {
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

// The line's text before the '=', without the spaces that end it: how a
// corrected line begins.
std::string linehead(const Line &line)
{
    std::string head = line.head.substr(0, line.eq);
    size_t end = head.find_last_not_of(" \t");
    return end == std::string::npos ? head : head.substr(0, end + 1);
}

// A space after the '=' or a remark after a file name that would otherwise
// name a file of the skin; says so and returns true.
bool explainfileextra(const Skin &skin, Problem &p, const Line &line, const std::string &value,
                      const std::string &path)
{
    size_t lead = value.find_first_not_of(" \t");
    if (lead == std::string::npos)
        return false;
    size_t gap = value.find_first_of(" \t", lead);
    std::string bare = value.substr(lead, gap == std::string::npos ? std::string::npos : gap - lead);
    bool remark = gap != std::string::npos && value.find_first_not_of(" \t\r", gap) != std::string::npos;
    struct stat st;
    if ((lead == 0 && !remark) || stat(filepath(skin, bare).c_str(), &st) != 0)
        return false;
    if (lead > 0) {
        p.message = "the file name starts with " + plural(int(lead), "space") + " after the '=', so there is no file " +
                    quoted(path);
        p.notes.push_back("remove the space after the '=': nothing is trimmed from a value");
    } else {
        p.col = int(line.eq + 2 + gap);
        p.message = "a remark follows the file name, so there is no file " + quoted(path);
        p.notes.push_back("remarks go on lines of their own, starting with '#': the value is the whole rest of the "
                          "line");
    }
    p.notes.push_back("write " + quoted(linehead(line) + "=" + bare));
    return true;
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
    if (!exists && explainfileextra(skin, p, line, value, path)) {
    } else if (!exists && end != value.size() - 1) {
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
            p.notes.push_back("there is a file " + quoted(filepath(skin, near)) + ": is that the one?");
        p.notes.push_back("names are relative to the skin's folder and case matters");
    } else if (S_ISDIR(st.st_mode)) {
        p.message = quoted(path) + " is a directory, not " + want;
    } else if (!safetoopen(path.c_str())) {
        p.message = quoted(path) + " is a pipe, socket or device, not " + want;
    } else if (std::string(want) == "an image" && !skin.loaded[path].refused.empty()) {
        p.message = quoted(path) + " " + skin.loaded[path].refused;
        p.notes.push_back("the game refuses it before decoding it");
    } else {
        p.message = quoted(path) + " is not " + want;
        p.notes.push_back("the game reads PNG, BMP, JPEG, GIF, PCX, TGA, PNM and XPM images");
    }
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

// The background has a warning of its own: it must be the screen's size.
void warnlarge(Skin &skin, const SkinKey &k, const Line &line, const Loaded &image, const std::string &path)
{
    if (k.key == 'a' || (image.w <= screenw && image.h <= screenh))
        return;
    Problem &p = report(skin, line.number, int(line.eq + 2), false,
                        quoted(path) + " is " + std::to_string(image.w) + "x" + std::to_string(image.h) +
                            ", larger than the 320x240 screen: what lies beyond it never shows");
    p.notes.push_back("the game keeps every image whole in memory and blits from it as it draws: crop it to "
                      "what the skin shows");
}

bool isjpeg(const std::string &path)
{
    unsigned char magic[3] = {0, 0, 0};
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    size_t got = fread(magic, 1, 3, f);
    fclose(f);
    return got == 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

Uint32 pixelat(const SDL_Surface *s, int x, int y)
{
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const Uint16 *>(p);
    case 3: return SDL_BYTEORDER == SDL_BIG_ENDIAN ? Uint32(p[0] << 16 | p[1] << 8 | p[2])
                                                   : Uint32(p[0] | p[1] << 8 | p[2] << 16);
    default: return *reinterpret_cast<const Uint32 *>(p);
    }
}

// How far from the alpha colour a pixel may stray and still have been
// meant as it, before a lossy format shifted it.
const int keyslack = 48;

// A JPEG cannot keep the alpha colour exact: the pixels meant to be it come
// out near it, and those the 16-bit screen does not round onto it are
// drawn, a speckle round every shape.  The background has no shapes cut
// out of it: every pixel of it is meant to show.
void warnlossy(Skin &skin, const SkinKey &k, const Line &line, const std::string &path)
{
    if (k.key == 'a' || !isjpeg(path))
        return;
    SDL_Surface *s = decodeimage(path.c_str(), skinpixels);
    if (!s)
        return;
    const std::vector<int> &key = skin.key;
    long near = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            Uint8 r, g, b;
            SDL_GetRGB(pixelat(s, x, y), s->format, &r, &g, &b);
            bool keyed = r >> 3 == key[0] >> 3 && g >> 2 == key[1] >> 2 && b >> 3 == key[2] >> 3;
            if (!keyed && abs(r - key[0]) <= keyslack && abs(g - key[1]) <= keyslack && abs(b - key[2]) <= keyslack)
                near++;
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (near == 0)
        return;
    char colour[16];
    snprintf(colour, sizeof colour, "%02X,%02X,%02X", key[0], key[1], key[2]);
    Problem &p = report(skin, line.number, int(line.eq + 2), false,
                        quoted(path) + " is a JPEG, and " + plural(int(near), "pixel") + " in it " +
                            (near == 1 ? "is" : "are") + " close to the alpha colour " + colour +
                            " without being it: JPEG's lossy compression shifts colours, so the game draws "
                            "them, a speckle round the shapes");
    p.notes.push_back("save it as PNG, which keeps every colour exact, and paint what should not show in exactly " +
                      std::string(colour));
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
    // The game gives back what an image it replaces held.
    long pixels = skin.pixels - (im.loaded ? long(im.w) * im.h : 0) + long(s.w) * s.h;
    if (pixels > skinpixels) {
        ok = false;
        Problem &p = report(skin, line.number, int(line.eq + 2), true,
                            quoted(path) + " takes the skin's images to " + std::to_string(pixels) +
                                " pixels; a skin's images hold at most " + std::to_string(skinpixels) +
                                " pixels together");
        p.notes.push_back("the game refuses it before decoding it; make the images smaller");
        p.notes.push_back(gameprints(k.failure));
        return;
    }
    skin.pixels = pixels;
    im.loaded = true;
    im.w = s.w;
    im.h = s.h;
    im.line = line.number;
    im.name = path;
    warnlossy(skin, k, line, path);
    warnalpha(skin, line, s, path);
    warnlarge(skin, k, line, s, path);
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
        if (!s.refused.empty())
            p.message = quoted(path) + " " + s.refused + ": no win line will show over this diagonal";
        return;
    }
    warnlossy(skin, k, line, path);
    warnalpha(skin, line, s, path);
    warnlarge(skin, k, line, s, path);
}

// A value for each key, the shipped default skin's own: an example must fit
// the line it is given for, not only its layout (a score block of X is no
// example for the draw score block).
const char *examplevalue(char key)
{
    switch (key) {
    case 'a': return "background.png";
    case 'b': return "pieces.png";
    case 'c': return "diag1.png";
    case 'd': return "diag2.png";
    case 'e': return "FF,00,FF";
    case 'f': return "F8,F0,D0";
    case 'g': return "246,147,064,020";
    case 'h': return "246,121,064,020";
    case 'i': return "246,173,064,020";
    case 'j': return "251,148";
    case 'k': return "251,122";
    case 'l': return "251,174";
    case 'm': return "000,000,058,058";
    case 'n': return "058,000,058,058";
    case 'o': return "012,029,074,029,136,029,012,091,074,091,136,091,012,153,074,153,136,153";
    case 'p': return "058,058";
    case 'r': return "08,0C,18";
    case 's': return "players.png";
    case 't': return "086,018,000,000,000,018,000,036";
    case 'u': return "227,043,227,067";
    case 'v': return "D8,68,00";
    case 'w': return "horzline.png";
    case 'x': return "vertline.png";
    case 'y': return "DejaVuSans-Bold.ttf";
    default: return "016";
    }
}

// Whether text has the layout's shape: its commas where the pattern has
// them, and a character that is no comma or space everywhere else.
bool hasshape(const std::string &pattern, const std::string &text)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); i++) {
        bool comma = text[i] == ',', space = text[i] == ' ' || text[i] == '\t';
        if (pattern[i] == ',' ? !comma : comma || space)
            return false;
    }
    return true;
}

// A space after the '=', or spaces or a remark after a value that is
// otherwise well formed: the game counts them all as part of the value.
// Says so and returns true.
bool explainextra(Problem &p, const SkinKey &k, const Line &line, const std::string &value)
{
    const std::string pattern = k.layout->pattern;
    size_t lead = value.find_first_not_of(" \t");
    if (lead == std::string::npos || !hasshape(pattern, value.substr(lead, pattern.size())))
        return false;
    std::string after = value.substr(lead + pattern.size());
    size_t blanks = after.find_first_not_of(" \t");
    bool remark = blanks != std::string::npos;
    if (remark && blanks == 0 && after[0] != '#')
        return false;
    std::string what;
    if (lead > 0)
        what = (lead == 1 ? std::string("the space") : "the " + plural(int(lead), "space")) + " after the '='";
    if (remark || !after.empty())
        what += std::string(what.empty() ? "" : " and ") +
                (remark ? std::string("the remark")
                        : after.size() == 1 ? std::string("the space") : "the " + plural(int(after.size()), "space")) +
                " after the value";
    p.col = int(line.eq + 2 + (lead > 0 ? 0 : pattern.size()));
    p.message = "the game counts " + what + " as part of the value: the " + k.layout->name + " is " +
                plural(int(line.valuelength), "character") + " long; it must be " + std::to_string(pattern.size());
    if (lead > 0 || !after.empty())
        p.notes.push_back(std::string(remark ? "remarks go on lines of their own, starting with '#'; " : "") +
                          "nothing is trimmed from a value");
    if (line.eq > 0 && (line.head[line.eq - 1] == ' ' || line.head[line.eq - 1] == '\t'))
        p.notes.push_back("a space before the '=' does no harm: it is part of the line's description");
    p.notes.push_back("write " + quoted(linehead(line) + "=" + value.substr(lead, pattern.size())));
    return true;
}

bool allhex(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// A colour written as #RRGGBB, RRGGBB, 0xRRGGBB or in decimal R,G,B, the
// ways colours are written elsewhere: says so in this file's notation and
// returns true.
bool explaincolour(Problem &p, const Line &line, const std::string &value)
{
    std::string hex, notation;
    int r, g, b;
    char end;
    if (value.size() == 7 && value[0] == '#' && allhex(value.substr(1))) {
        hex = value.substr(1);
        notation = "#RRGGBB";
    } else if (value.size() == 8 && (value.compare(0, 2, "0x") == 0 || value.compare(0, 2, "0X") == 0) &&
               allhex(value.substr(2))) {
        hex = value.substr(2);
        notation = "0xRRGGBB";
    } else if (value.size() == 6 && allhex(value)) {
        hex = value;
        notation = "RRGGBB, with no commas";
    } else if (value.find_first_not_of("0123456789,") == std::string::npos &&
               sscanf(value.c_str(), "%3d,%3d,%3d%c", &r, &g, &b, &end) == 3 && r <= 255 && g <= 255 && b <= 255) {
        char h[8];
        snprintf(h, sizeof h, "%02X%02X%02X", r, g, b);
        hex = h;
        notation = "decimal R,G,B";
    } else
        return false;
    for (size_t i = 0; i < hex.size(); i++)
        hex[i] = char(std::toupper((unsigned char)hex[i]));
    std::string fixed = hex.substr(0, 2) + "," + hex.substr(2, 2) + "," + hex.substr(4, 2);
    p.message = "the colour " + quoted(value) + " is written as " + notation +
                "; config.txt writes colours as RR,GG,BB: two upper-case hexadecimal digits each, commas between";
    p.notes.push_back("write " + quoted(linehead(line) + "=" + fixed));
    return true;
}

// Records a value that has the shape of another key's layout, for
// suggestkeys to weigh once the whole file is read.
void notemisfit(Skin &skin, const SkinKey &k, const Line &line, const std::string &value, int col)
{
    for (int i = 0; i < skinkeycount; i++) {
        const SkinLayout *l = skinkeys[i].layout;
        if (skinkeys[i].kind == SKIN_FIXED && l != k.layout && hasshape(l->pattern, value)) {
            skin.misfits.push_back(Misfit{line.number, col, k.key, l});
            return;
        }
    }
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
    } else if (explainextra(p, k, line, value)) {
    } else if (k.layout == findskinkey('e')->layout && explaincolour(p, line, value)) {
        p.notes.push_back(gameprints(k.failure));
        return;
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
    p.notes.push_back(std::string("write it as ") + l->form + ", for example " + k.key + "=" + examplevalue(k.key));
    p.notes.push_back(gameprints(k.failure));
    notemisfit(skin, k, line, value, p.col);
}

// A value of the right length: what the game reads where it expects digits.
void warndigits(Skin &skin, const Line &line, int col, const std::string &field, int v)
{
    if (field.find_first_not_of("0123456789") == std::string::npos)
        return;
    Problem &p = report(skin, line.number, col, false,
                        "the game reads " + quoted(field) + " as " + std::to_string(v) +
                            ": only the digits 0 to 9 count, anything else reads as 0");
    std::string digits;
    for (size_t i = 0; i < field.size(); i++)
        if (field[i] >= '0' && field[i] <= '9')
            digits += field[i];
    if (!digits.empty() && digits.size() < 3)
        p.notes.push_back("write " + quoted(std::string(3 - digits.size(), '0') + digits) + " if you mean " + digits);
}

void warnhex(Skin &skin, const Line &line, int col, const std::string &field, int v)
{
    if (field.find_first_not_of("0123456789ABCDEF") == std::string::npos)
        return;
    std::string upper = field;
    for (size_t i = 0; i < upper.size(); i++)
        upper[i] = char(std::toupper((unsigned char)upper[i]));
    bool lower = upper.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    char hex[8];
    snprintf(hex, sizeof hex, "%02X", v);
    Problem &p = report(skin, line.number, col, false,
                        std::string(lower ? "lower-case hexadecimal: " : "not hexadecimal: ") + "the game reads " +
                            quoted(field) + " as " + hex);
    if (lower)
        p.notes.push_back("write " + quoted(upper) + ": only 0-9 and upper-case A-F count");
    else
        p.notes.push_back("colours are two hexadecimal digits each, 0-9 and A-F: RR,GG,BB");
}

// A value of the right length: the fields as the game reads them, and a
// warning wherever it reads something other than what was written.
void checkfields(Skin &skin, const SkinKey &k, const Line &line, const std::string &value)
{
    int fields[maxskinfields];
    int count = readskinfields(k.layout, value, fields);
    const std::string pattern = k.layout->pattern;
    // 0xRRGGBB has the length of RR,GG,BB: the game takes it and reads
    // what stands where the fields would.
    if (k.layout == findskinkey('e')->layout && !hasshape(pattern, value)) {
        Problem p;
        if (explaincolour(p, line, value)) {
            char read[16];
            snprintf(read, sizeof read, "%02X,%02X,%02X", fields[0], fields[1], fields[2]);
            Problem &w = report(skin, line.number, int(line.eq + 2), false, p.message);
            w.notes = p.notes;
            w.notes.insert(w.notes.begin(), std::string("the line has the length of a colour, so the game takes it, "
                                                         "and reads it as ") + read);
            skin.numbers[k.key] = std::vector<int>(fields, fields + count);
            skin.valueline[k.key] = line.number;
            skin.valuecol[k.key] = int(line.eq + 2);
            return;
        }
    }
    int field = 0;
    for (size_t at = 0; at < pattern.size(); at++) {
        if (pattern[at] == ',')
            continue;
        size_t n = pattern[at] == 'D' ? 3 : 2;
        int col = int(line.eq + 2 + at);
        if (pattern[at] == 'D')
            warndigits(skin, line, col, value.substr(at, n), fields[field]);
        else
            warnhex(skin, line, col, value.substr(at, n), fields[field]);
        field++;
        at += n - 1;
    }
    skin.numbers[k.key] = std::vector<int>(fields, fields + count);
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

// Every line ends in a carriage return: one problem says so, in place of
// one for every line.
void windowsfile(Skin &skin)
{
    std::vector<Problem> kept;
    for (size_t i = 0; i < skin.problems.size(); i++) {
        const Problem &p = skin.problems[i];
        if (p.message.find("carriage return") == std::string::npos)
            kept.push_back(p);
        else if (p.stopsload)
            skin.stops--;
        else
            skin.warns--;
    }
    skin.problems.swap(kept);
    Problem &p = report(skin, skin.crline, skin.crcol, true,
                        "config.txt has Windows (CRLF) line ends, which the game does not accept: it reads the "
                        "carriage return ending each line as part of the value, so no line counts");
    p.notes.push_back("save it with Unix (LF) line ends: an editor's line-end setting, or dos2unix config.txt, or "
                      "sed -i 's/\\r$//' config.txt");
}

// Alpha colour in force as each image is read, against the last one read.
struct Keying {
    std::string current = "00,00,00";
    bool set = false;
    std::vector<std::pair<int, std::string> > imagelines;  // line, colour in force
};

}  // namespace

void readconfig(Skin &skin, FILE *f)
{
    Line line;
    Keying keying;
    bool stopped = false;
    size_t bytes = 0;
    while (readline(f, line)) {
        line.number++;
        bytes += line.length + 1;
        if (bytes > longestconfig + 1 || line.number > mostconfiglines) {
            Problem &p = report(skin, 0, 0, true,
                                "config.txt goes on past " + std::to_string(longestconfig >> 20) + " MB or " +
                                    std::to_string(mostconfiglines) + " lines: the game refuses a file that long");
            p.notes.push_back("the game prints \"config.txt goes on past ...\" and reads no further");
            p.notes.push_back("a skin needs 25 short lines; is config.txt the file you meant?");
            skin.accepted = 0;
            break;
        }
        if (line.head.find('\0') != std::string::npos)
            skin.binary = true;
        if (line.length > 0)
            skin.contentlines++;
        if (line.length > 0 && line.length <= linecap && line.head[line.length - 1] == '\r') {
            bool keyed = line.eq != std::string::npos && findskinkey(line.head[0]);
            if (skin.crlines++ == 0 || (keyed && !skin.crkeyed)) {
                skin.crkeyed = keyed;
                skin.crline = line.number;
                skin.crcol = int(line.length);
                skin.text[line.number] = line.head.substr(0, 400);
            }
        }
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
                if (findskinkey(char(std::tolower(c))))
                    p.notes.push_back(std::string("did you mean '") + char(std::tolower(c)) + "'? keys are lower case");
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
            const std::vector<int> &rgb = skin.numbers['e'];
            char colour[16];
            snprintf(colour, sizeof colour, "%02X,%02X,%02X", rgb[0], rgb[1], rgb[2]);
            keying.current = colour;
            keying.set = true;
            skin.key = rgb;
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
    if (skin.crlines > 0 && skin.crlines == skin.contentlines)
        windowsfile(skin);
    else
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

// A value in another key's layout, where a key of that layout is missing:
// the key letter is the likely slip, not the value.
static void suggestkeys(Skin &skin)
{
    for (size_t m = 0; m < skin.misfits.size(); m++) {
        const Misfit &mf = skin.misfits[m];
        std::vector<char> keys;
        for (int i = 0; i < skinkeycount; i++)
            if (skinkeys[i].layout == mf.fits && !skin.firstline.count(skinkeys[i].key))
                keys.push_back(skinkeys[i].key);
        if (keys.empty())
            continue;
        std::string guess;
        for (size_t i = 0; i < keys.size(); i++)
            guess += std::string(i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + "'" + keys[i] + "' (" +
                     findskinkey(keys[i])->meaning + ")";
        for (size_t i = 0; i < skin.problems.size(); i++) {
            Problem &p = skin.problems[i];
            if (p.line != mf.line || !p.stopsload)
                continue;
            // The value is sound: advice on its digits would mislead.
            for (size_t n = p.notes.size(); n-- > 0;)
                if (p.notes[n].compare(0, 18, "every number has t") == 0)
                    p.notes.erase(p.notes.begin() + long(n));
            p.notes.insert(p.notes.begin(), "did you mean " + guess + "? the value is a " + mf.fits->name + " (" +
                                                mf.fits->form + "), and the file has no such line");
            break;
        }
        for (size_t i = 0; i < skin.problems.size() && keys.size() == 1; i++) {
            Problem &p = skin.problems[i];
            if (p.line == 0 && p.message == "no '" + std::string(1, keys[0]) + "' (" + findskinkey(keys[0])->meaning + ") line")
                p.notes.insert(p.notes.begin(), "line " + std::to_string(mf.line) + " gives a " + mf.fits->name +
                                                    " under '" + mf.key + "': is that this line?");
        }
    }
}

void checkmissing(Skin &skin)
{
    for (int i = 0; i < skinkeycount; i++) {
        const SkinKey &k = skinkeys[i];
        if (skin.firstline.count(k.key))
            continue;
        Problem &p = report(skin, 0, 0, true, "no " + keyname(k) + " line");
        p.notes.push_back("add a line such as " +
                          quoted(std::string(1, k.key) + " " + k.meaning + "=" + examplevalue(k.key)));
    }
    suggestkeys(skin);
}

}  // namespace skincheck
