// check.cpp -- noughts-skin check: the command line, each skin from start to
// end, and the report in the form compilers use.
//
// The game reads until the first line that fails and loads the skin when
// exactly 25 lines were accepted by then.  The checker reads on to the end so
// that it can name every problem, but it counts as the game does: a problem
// that keeps the skin from loading is an error, anything else a warning.
#include "skintool/check.h"

#include "platform/platform.h"
#include "render/render.h"
#include "skintool/checkskin.h"
#include "skintool/skinplace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace skincheck {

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

// Loads an image once per path, as the game would load it.
const Loaded &loadimage(Skin &skin, const std::string &path)
{
    std::map<std::string, Loaded>::iterator known = skin.loaded.find(path);
    if (known != skin.loaded.end())
        return known->second;
    Loaded &l = skin.loaded[path];
    // The game's own rules: a format or size it refuses never reaches the
    // decoder here either.
    ImageFacts facts;
    l.refused = imagefileproblem(path.c_str(), facts);
    std::string memory;
    SDL_Surface *s = l.refused.empty() ? decodeimage(path.c_str(), skinpixels, &memory) : NULL;
    if (!memory.empty())
        l.refused = memory;
    if (s) {
        l.peak = imagepeakbytes(facts);
        skin.peak = std::max(skin.peak, l.peak);
        l.ok = true;
        l.w = s->w;
        l.h = s->h;
        l.alpha = s->format->Amask != 0;
        SDL_FreeSurface(s);
    }
    return l;
}

}  // namespace skincheck

using namespace skincheck;

namespace {

// Problems printed per skin; the summary still counts them all.
const int printlimit = 60;

// --- one skin from start to end --------------------------------------------

bool openconfig(Skin &skin, FILE *&f)
{
    f = NULL;
    struct stat st;
    if (stat(skin.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Problem &p = report(skin, 0, 0, true, "there is no skin folder " + quoted(skin.label));
        if (skin.byname)
            p.notes = unknownskinnotes(skin.name);
        p.notes.push_back(searchorder() + "; or give the skin's path with a '/'");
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
    if (skin.name.size() > longestskinname) {
        Problem &p = report(skin, 0, 0, true,
                            "the skin's name is " + std::to_string(skin.name.size()) + " characters long; the game "
                            "takes at most " + std::to_string(longestskinname));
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

// In the order of the file, except that a problem caused by another line's
// comes right after that line's: the cause first.
bool byline(const Problem &a, const Problem &b)
{
    int wa = a.after ? a.after : a.line, wb = b.after ? b.after : b.line;
    int la = wa ? wa : 1 << 30, lb = wb ? wb : 1 << 30;
    if (la != lb)
        return la < lb;
    if ((a.after != 0) != (b.after != 0))
        return a.after == 0;
    return a.line != b.line ? a.line < b.line : a.col < b.col;
}

std::string megabytes(long bytes)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    return text;
}

// What the skin's images take in the game, against the budget.
void printmemory(const Skin &skin)
{
    printf("%s: memory: images of %ld pixels, %s in the game (a skin may have %ld pixels, %s); "
           "%s at the peak of loading one\n",
           skin.label.c_str(), skin.pixels, megabytes(2 * skin.pixels).c_str(), skinpixels,
           megabytes(2 * skinpixels).c_str(), megabytes(skin.peak).c_str());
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
    // A skin that stopped before its images has no memory to tell of.
    if (skin.pixels > 0 || skin.peak > 0)
        printmemory(skin);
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
        skin.label = findskin(arg);
        skin.name = arg;
        skin.byname = true;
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

void checkusage(FILE *out, bool full = false)
{
    fprintf(out, "usage: noughts-skin check [--strict] NAME|DIR...\n");
    if (full)
        fprintf(out, "\n"
                     "Reads each skin's config.txt and files as the game does and names every\n"
                     "mistake as compilers do: file:line:column, what is wrong, the line with a\n"
                     "caret under the fault, then notes on what to write instead.  Exit status:\n"
                     "0 clean or warnings only, 1 errors (the game would show the default skin\n"
                     "instead), 2 warnings with --strict, or a bad command line.\n");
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
            checkusage(stdout, true);
            return 0;
        } else if (options && arg == "--")
            options = false;
        else if (options && arg.size() > 1 && arg[0] == '-') {
            fprintf(stderr, "noughts-skin check: unknown option '%s'\n", arg.c_str());
            checkusage(stderr);
            return 2;
        } else if (arg.empty()) {
            fprintf(stderr, "noughts-skin check: an empty skin name\n");
            return 2;
        } else
            skins.push_back(arg);
    }
    if (skins.empty()) {
        fprintf(stderr, "noughts-skin check: name at least one skin\n");
        checkusage(stderr);
        return 2;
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
