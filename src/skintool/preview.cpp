// preview.cpp -- noughts-skin preview: a skin's screens drawn by the game's
// own code, headless, into PNG files
#include "skintool/preview.h"

#include "render/render.h"
#include "skin/skin.h"
#include "skintool/preview_boxes.h"
#include "skintool/preview_capture.h"
#include "skintool/preview_output.h"
#include "skintool/preview_picture.h"
#include "skintool/preview_scenes.h"
#include "skintool/preview_sheet.h"
#include "skintool/skinplace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char usagetext[] =
    "usage: noughts-skin preview NAME|DIR OUTDIR\n"
    "\n"
    "Loads the skin as the game does and draws its screens with the game's\n"
    "own code, with no display, into PNG files in OUTDIR, which is made when\n"
    "missing, and every screen on one sheet, all-screens.png, to open first.\n"
    "A skin the game would not load is not drawn: the loader's first failure\n"
    "is named and the exit status is 1.\n"
    "\n"
    "A NAME is looked for in skins/ of the working directory, then in\n"
    "$XDG_DATA_HOME/noughts/skins (else ~/.local/share/noughts/skins), then\n"
    "among the skins shipped with the game; a DIR (a path with a '/', such\n"
    "as ./myskin) is taken as it stands.\n";

std::string skinname;   // the name the loader is given
std::string skinfolder; // where the skin is, as the user knows it
std::string skinabsolute; // the same, independent of the working directory
bool drawing = false;   // past the load: a fatal end comes from the drawing code
std::string skinfont;   // the font file the loader was given, as it named it

std::string configpath()
{
    return skinfolder + "/config.txt";
}

// A line of config.txt as the loader echoed it, with control characters
// (a carriage return before the line feed, above all) made visible.
std::string visible(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if ((unsigned char)c < 32 || c == 127) {
            char code[8];
            snprintf(code, sizeof code, "\\x%02X", (unsigned char)c);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// A path the loader names, as the user knows it: the loader reads the
// skin as skins/NAME/ of its working directory, wherever it really is.
std::string whereis(const std::string &path)
{
    std::string asread = "skins/" + skinname + "/";
    if (path.compare(0, asread.size(), asread) != 0)
        return path;
    return skinfolder + "/" + path.substr(asread.size());
}

// Whether the loader prints message when an image line fails.
bool isimagefailure(const std::string &message)
{
    for (int i = 0; i < skinkeycount; i++)
        if (skinkeys[i].kind == SKIN_IMAGE && message + "\n" == skinkeys[i].failure)
            return true;
    return false;
}

// One loader line in the form of a compiler's diagnostic, so that editors
// can jump to it.
void diagnostic(const char *severity, const LoaderLine &problem)
{
    if (problem.configline > 0) {
        fprintf(stderr, "%s:%d: %s: %s\n", configpath().c_str(), problem.configline, severity,
                problem.message.c_str());
        fprintf(stderr, "%5d | %s\n", problem.configline, visible(problem.text).c_str());
    } else {
        fprintf(stderr, "%s: %s: %s\n", configpath().c_str(), severity, problem.message.c_str());
    }
    if (!problem.file.empty())
        fprintf(stderr, "note: the file is %s\n", whereis(problem.file).c_str());
    if (!problem.file.empty() && isimagefailure(problem.message)) {
        std::string why = imagefileproblem(problem.file.c_str());
        if (!why.empty())
            fprintf(stderr, "note: %s %s\n", whereis(problem.file).c_str(), why.c_str());
    }
}

// The last name of a path, a trailing '/' or not: the skin's name when a
// path to its directory was given instead.
std::string lastname(const std::string &path)
{
    fs::path p = fs::path(path).lexically_normal();
    return (p.has_filename() ? p.filename() : p.parent_path().filename()).string();
}

// What the author can do about a failure that names no line.
void hint(const LoaderLine &problem, const std::string &captured)
{
    int total = 0, count = 0;
    if (problem.message == "Counts didn't match" && loadercounts(captured, total, count)) {
        fprintf(stderr, "note: %d line(s) were accepted, and the game needs exactly %d: every key a to z but q,\n"
                        "      each once; %s\n",
                count, total, count < total ? "a key is missing" : "a key appears more than once");
    } else if (problem.message.compare(0, 15, "Unable to open ") == 0) {
        fprintf(stderr, "note: %s; check the skin's name\n", searchorder().c_str());
        if (!fs::is_directory(skinfolder)) {
            std::vector<std::string> notes = unknownskinnotes(skinname);
            for (size_t i = 0; i < notes.size(); i++)
                fprintf(stderr, "note: %s\n", notes[i].c_str());
        }
    } else if (problem.message == "Skin and path to long for variable") {
        fprintf(stderr, "note: a skin's name may be at most %zu characters long\n", longestskinname);
    } else if (problem.message == "In the Default font part, opps") {
        std::string path;
        int size = 0;
        loaderfont(captured, path, size);
        fprintf(stderr, "note: the font '%s' at size %d would not open; the game falls back to quib.ttf\n"
                        "      at 18 points in the working directory\n",
                path.c_str(), size);
    }
}

void reportfailure(const std::string &captured)
{
    std::vector<LoaderLine> problems = loaderproblems(captured);
    std::string lost = capturelost();
    if (!lost.empty()) {
        fprintf(stderr, "%s: error: the game's loader refused the skin, but %s\n", configpath().c_str(),
                lost.c_str());
        fprintf(stderr, "note: set TMPDIR to a folder with room to spare and run the preview again\n");
    } else if (problems.empty()) {
        fprintf(stderr, "%s: error: the game's loader refused the skin without saying why\n", configpath().c_str());
    } else {
        diagnostic("error", problems.front());
        hint(problems.front(), captured);
    }
    fprintf(stderr, "noughts-skin: the game would not load skin '%s' and would show the default skin\n"
                    "instead; nothing was drawn\n",
            skinname.c_str());
}

// A skin the game loads may still have had a line fail after its 25 lines,
// or a font that would not open.
void reportwarnings(const std::string &captured)
{
    for (const LoaderLine &problem : loaderproblems(captured)) {
        diagnostic("warning", problem);
        hint(problem, captured);
        if (problem.configline > 0)
            fprintf(stderr, "note: the game had its 25 lines before this one and ignores the failure\n");
    }
}

// Called when the game's code ends the process while the preview runs it:
// the skin loader when no font at all opens, a drawing routine when it
// cannot make a surface.  Its last line says why.
void onfatal(const std::string &captured)
{
    std::vector<LoaderLine> problems = loaderproblems(captured);
    if (problems.empty()) {
        fprintf(stderr, "noughts-skin: the game's code ended the preview without saying why\n");
        return;
    }
    if (drawing) {
        fprintf(stderr, "noughts-skin: error: the game's drawing code ended the preview of skin '%s': %s\n",
                skinname.c_str(), problems.back().message.c_str());
        return;
    }
    diagnostic("error", problems.back());
    for (size_t i = 0; i + 1 < problems.size(); i++) {
        fprintf(stderr, "note: before that: %s\n", problems[i].message.c_str());
        hint(problems[i], captured);
    }
    fprintf(stderr, "noughts-skin: no font would open for skin '%s', and the game ends there; nothing\n"
                    "was drawn\n",
            skinname.c_str());
}

// OUTDIR must be a directory that can be written, or one that can be made.
bool outdirusable(const fs::path &dir, std::string &why)
{
    std::error_code error;
    fs::file_status status = fs::status(dir, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            why = "it exists and is not a directory";
            return false;
        }
        if (access(dir.c_str(), W_OK | X_OK) != 0) {
            why = std::string("cannot write in it: ") + strerror(errno);
            return false;
        }
        return true;
    }
    fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    if (!fs::is_directory(parent, error)) {
        why = "its parent directory " + parent.string() + " does not exist";
        return false;
    }
    if (access(parent.c_str(), W_OK | X_OK) != 0) {
        why = "cannot make it in " + parent.string() + ": " + strerror(errno);
        return false;
    }
    return true;
}

bool startvideo()
{
    // Nothing is shown: the dummy driver needs no display, and no window
    // opens on a desktop either.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "noughts-skin: error: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen) {
        fprintf(stderr, "noughts-skin: error: cannot set the 320x240x16 video mode: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    if (TTF_Init() == -1) {
        fprintf(stderr, "noughts-skin: error: cannot start the font library: %s\n", TTF_GetError());
        SDL_Quit();
        return false;
    }
    return true;
}

void stopvideo()
{
    SDL_Surface **images[] = {&background, &sprites, &players, &horzline, &vertline};
    for (SDL_Surface **image : images) {
        SDL_FreeSurface(*image);
        *image = nullptr;
    }
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    TTF_Quit();
    SDL_Quit();
}

// Loads the skin with the loader's output kept apart; reports what went
// wrong.
bool loadquietly()
{
    std::string why;
    if (!startcapture(why, onfatal)) {
        fprintf(stderr, "noughts-skin: error: %s\n", why.c_str());
        return false;
    }
    bool loaded = loadskin(skinname.c_str());
    std::string captured = endcapture();
    if (!loaded) {
        reportfailure(captured);
        return false;
    }
    reportwarnings(captured);
    int size = 0;
    loaderfont(captured, skinfont, size);
    return true;
}

// Every scene, then the boxes over the opening screen and the sheet of all
// the scenes, as named pictures.
NamedPictures drawquietly()
{
    NamedPictures pictures;
    std::string why;
    if (!startcapture(why, onfatal)) {
        fprintf(stderr, "noughts-skin: error: %s\n", why.c_str());
        return pictures;
    }
    drawing = true;
    for (const Scene &scene : scenes()) {
        playscene(scene);
        pictures.push_back({scene.name, screenpicture(screen)});
    }
    Picture sheet = contactsheet(pictures, skinfont);
    pictures.push_back({"boxes", boxes(pictures.front().second)});
    pictures.push_back({sheetname, sheet});
    drawing = false;
    endcapture();
    return pictures;
}

// Writes the pictures into dir, which messages name as shown: the folder as
// the user gave it, where dir may be the same folder made absolute.  The
// folder is opened once and everything after happens in it.
bool writeall(const fs::path &dir, const fs::path &shown, const NamedPictures &pictures)
{
    std::string why;
    if (!openoutdir(dir.string(), why)) {
        fprintf(stderr, "noughts-skin: error: cannot write the pictures to %s: %s\n", shown.c_str(), why.c_str());
        return false;
    }
    // The name was looked at before anything was drawn; the folder opened
    // is what counts.
    if (outdirinside(skinabsolute)) {
        fprintf(stderr, "noughts-skin: error: %s is the folder of skin '%s' or lies in it: the pictures could\n"
                        "replace the skin's own files; name a folder outside it\n",
                shown.c_str(), skinname.c_str());
        closeoutdir();
        return false;
    }
    // All or nothing where that can be known beforehand: a name that is
    // taken by something the preview must not replace stops it before any
    // picture is written.
    for (const auto &[name, picture] : pictures) {
        if (!picturereplaceable(name, why)) {
            fprintf(stderr, "noughts-skin: error: cannot write %s: %s\n", (shown / (name + ".png")).c_str(),
                    why.c_str());
            closeoutdir();
            return false;
        }
    }
    std::string failed;
    std::vector<std::string> replaced;
    bool ok = writepictures(pictures, failed, why, replaced);
    if (!ok) {
        fprintf(stderr, "noughts-skin: error: cannot write %s: %s\n", (shown / (failed + ".png")).c_str(),
                why.c_str());
        if (replaced.empty()) {
            fprintf(stderr, "note: no picture was written\n");
        } else {
            std::string list;
            for (const std::string &file : replaced)
                list += " " + file;
            fprintf(stderr, "note: %zu of the %zu pictures were written before that:%s\n", replaced.size(),
                    pictures.size(), list.c_str());
        }
    }
    closeoutdir();
    return ok;
}

}  // namespace

int previewcommand(int argc, char **argv)
{
    if (argc == 1 && (!strcmp(argv[0], "--help") || !strcmp(argv[0], "-h"))) {
        fputs(usagetext, stdout);
        return 0;
    }
    if (argc != 2) {
        fputs(usagetext, stderr);
        return 2;
    }
    skinfolder = findskin(argv[0]);
    skinname = lastname(skinfolder);
    fs::path outdir = outdirpath(argv[1]);
    std::string why;
    if (!outdirusable(outdir, why)) {
        fprintf(stderr, "noughts-skin: error: cannot write the pictures to %s: %s\n", outdir.c_str(), why.c_str());
        return 1;
    }
    if (insidefolder(outdir, skinfolder)) {
        fprintf(stderr, "noughts-skin: error: %s is the folder of skin '%s' or lies in it: the pictures could\n"
                        "replace the skin's own files; name a folder outside it\n",
                outdir.c_str(), skinname.c_str());
        return 1;
    }
    // The loader reads skins/NAME of the working directory: a skin found
    // anywhere else is shown to it there, and the pictures still go where
    // OUTDIR named.
    std::error_code error;
    fs::path writeto = fs::absolute(outdir, error);
    skinabsolute = fs::absolute(skinfolder, error).string();
    if (skinfolder != "skins/" + skinname && !stageskin(skinfolder, skinname, why)) {
        fprintf(stderr, "noughts-skin: error: %s\n", why.c_str());
        return 1;
    }
    if (!startvideo())
        return 1;
    stoponsignals();
    bool ok = loadquietly();
    if (ok) {
        NamedPictures pictures = drawquietly();
        ok = !pictures.empty() && writeall(writeto, outdir, pictures);
        if (ok) {
            printf("noughts-skin: %zu pictures of skin '%s' in %s\n", pictures.size(), skinname.c_str(),
                   outdir.c_str());
            printf("noughts-skin: open %s first: every screen on one sheet\n",
                   (outdir / (std::string(sheetname) + ".png")).c_str());
        }
    }
    stopvideo();
    unstageskin();
    return ok ? 0 : 1;
}
