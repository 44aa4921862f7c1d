// fuzz_skin.cpp -- libFuzzer target for the skin loader
//
// Each input is written as skins/f/config.txt of a scratch directory and
// loaded with loadskin("f"); the diagonal win lines it names are then loaded
// as a won diagonal would load them.  An input may carry an image file of its
// own: whatever follows a line "--image--" is written as skins/f/input.img
// instead of going into config.txt, so that the fuzzer mutates image headers
// as well as the lines that name them.  The skin directory holds good images and a
// font next to every kind of broken file we have met in the wild (empty,
// truncated, garbage, a directory where a file belongs, odd names), so the
// fuzzer can point any key at any of them.  Whatever the file says, the load
// must end with true or false: a sanitizer report, a crash, an exit or a
// hang (libFuzzer -timeout) is a finding.
//
// After each input the images and the font are released and the pointers
// nulled, as the exit handler would, so that every input replays alone and
// the leak check sees its own allocations only.  A load over images left by
// an earlier one still happens within an input: a key given twice.
//
// Environment:
//   NOUGHTS_SOURCE_DIR  the repository (fonts/quib.ttf, skins/default); defaults to
//                       the directory this file was compiled from, ../..
//   NOUGHTS_FUZZ_FIFO   when set, the skin also holds a named pipe "pipe.png".
//                       Off by default: opening it for reading waits for a
//                       writer, and libFuzzer's own timer signal breaks that
//                       wait (the open fails with EINTR) before -timeout can
//                       call it a hang, so each input naming it only runs
//                       slowly.  tests/badfiles_test.cpp covers the pipe.
//   NOUGHTS_FUZZ_SCRATCH where the scratch directory is made; defaults to
//                       /dev/shm, or /tmp where that is missing.  The
//                       directory is removed when the process exits normally.
//   NOUGHTS_FUZZ_VERBOSE when set, the loader's narration stays on stdout
//                       (for replaying one input)
#include "render/render.h"
#include "skin/skin.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string sourcedir()
{
    if (const char *env = getenv("NOUGHTS_SOURCE_DIR"))
        return env;
    std::string here = __FILE__;
    for (int up = 0; up < 3; up++) {
        size_t slash = here.rfind('/');
        if (slash == std::string::npos)
            return ".";
        here.erase(slash);
    }
    return here.empty() ? "/" : here;
}

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "fuzz_skin: cannot read %s\n", path.c_str());
        abort();
    }
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void put(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Bytes that look like nothing; fixed so that every run sees the same files.
std::string garbage(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        s[i] = char(seed >> 16);
    }
    return s;
}

void bmp(const std::string &path, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// The scratch skin.  Its file names are the words of tools/fuzz/skin.dict.
void makefixture()
{
    const std::string src = sourcedir();
    const std::string def = src + "/skins/default/";
    const std::string quib = slurp(src + "/fonts/quib.ttf");
    put("quib.ttf", quib);
    mkdir("skins", 0755);
    mkdir("skins/f", 0755);
    const std::string f = "skins/f/";

    // Good files, small so that each input stays cheap.
    bmp(f + "bg.bmp", 32, 24, 40, 40, 40);
    bmp(f + "sprites.bmp", 40, 20, 200, 0, 0);
    for (const char *name : {"pieces.png", "players.png", "horzline.png", "vertline.png",
                             "diag1.png", "diag2.png"})
        put(f + name, slurp(def + name));
    put(f + "font.ttf", quib);

    // Broken images.
    const std::string png = slurp(def + "pieces.png");
    const std::string goodbmp = slurp(f + "sprites.bmp");
    put(f + "empty.png", "");
    put(f + "sig.png", png.substr(0, 8));          // signature only
    put(f + "head.png", png.substr(0, 33));        // signature and IHDR, no data
    put(f + "trunc.png", png.substr(0, png.size() / 2));  // cut inside the image data
    put(f + "garbage.png", garbage(700, 1));
    put(f + "trunc.bmp", goodbmp.substr(0, 60));
    put(f + "garbage.bmp", garbage(300, 2));
    put(f + "noext", garbage(64, 3));
    mkdir((f + "dir.png").c_str(), 0755);
    // A PNG that is really a BMP, and the other way round: the loaders go by content.
    put(f + "bmp.png", goodbmp);
    put(f + "png.bmp", png);

    // Broken fonts.
    put(f + "empty.ttf", "");
    put(f + "trunc.ttf", quib.substr(0, 4096));
    put(f + "half.ttf", quib.substr(0, quib.size() / 2));
    put(f + "garbage.ttf", garbage(2048, 4));
    mkdir((f + "dir.ttf").c_str(), 0755);

    // Odd names.
    put(f + "a b.png", png);
    put(f + "\xe9\xff.png", png);
    put(f + "x=1.png", png);
    put(f + "trail.png ", png);
    put(f + "cr.png\r", png);

    // Headers that claim huge sizes or palettes, named as skins name PNGs:
    // they must be refused before a decoder sees them.
    put(f + "huge.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\xFF\xFF\0\0\xFF\xFF\x08\x02\0\0\0", 29) +
                            std::string(4, '\0'));
    put(f + "huge.bmp", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0\x01\0\x18\0", 30) +
                            std::string(24, '\0'));
    put(f + "bomb.bmp", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x08\0", 30) +
                            std::string(16, '\0') + std::string("\0\0\0\x80", 4) + std::string(4, '\0'));
    put(f + "gif.png", std::string("GIF89a\xFF\xFF\xFF\xFF\x80\0\0", 13) + std::string(20, '\0'));
    put(f + "xpm.png", "/* XPM */\nstatic char *x[] = {\n\"65535 65535 1 1\",\n\"a c #000000\",\n};\n");
    put(f + "xpmbomb.png", "/* XPM */\nstatic char *x[] = {\n\"1 1 2147483647 1\",\n};\n");
    put(f + "pcx.png", std::string("\x0A\x05\x01\x08\0\0\0\0\xFE\xFF\xFE\xFF", 12) + std::string(116, '\0'));
    put(f + "jpeg.png", std::string("\xFF\xD8\xFF\xC0\0\x11\x08\xFF\xDC\xFF\xDC\x03", 12) + std::string(9, '\0'));

    if (getenv("NOUGHTS_FUZZ_FIFO"))
        mkfifo((f + "pipe.png").c_str(), 0644);
}

std::string scratch;

int removeentry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// A fork-mode run starts hundreds of processes, each with its own copy of
// the fonts.
void removescratch()
{
    if (!scratch.empty())
        nftw(scratch.c_str(), removeentry, 16, FTW_DEPTH | FTW_PHYS);
}

// The fixture makes the process change directory before libFuzzer reads its
// arguments: paths given relative to where the run started are made
// absolute.  libFuzzer forbids changing argv[0], so fork and jobs modes,
// which start the program again, need it started by an absolute path.
void absolutepaths(int argc, char **argv)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return;
    static const char *const pathflags[] = {"-dict=", "-artifact_prefix=", "-exact_artifact_path=",
                                            "-seed_inputs=@"};
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        size_t at = 0;
        if (arg[0] == '-') {
            at = std::string::npos;
            for (const char *flag : pathflags)
                if (arg.compare(0, strlen(flag), flag) == 0)
                    at = strlen(flag);
        }
        if (at == std::string::npos || at >= arg.size() || arg[at] == '/')
            continue;
        arg.insert(at, std::string(cwd) + "/");
        argv[i] = strdup(arg.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    absolutepaths(*argc, *argv);
    // With -jobs this process only starts the fuzzing processes and gathers
    // their logs in the directory it was started in: it needs no skin, and
    // must not leave that directory.
    for (int i = 1; i < *argc; i++)
        if (strncmp((*argv)[i], "-jobs=", 6) == 0)
            return 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "fuzz_skin: SDL_Init: %s\n", SDL_GetError());
        abort();
    }
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen || TTF_Init() == -1) {
        fprintf(stderr, "fuzz_skin: no video or no fonts: %s\n", SDL_GetError());
        abort();
    }
    // Every input rewrites config.txt: memory-backed storage when there is
    // some, since on a disk the writes cost more than the load.
    std::string base = "/tmp";
    if (const char *env = getenv("NOUGHTS_FUZZ_SCRATCH"))
        base = env;
    else if (access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    scratch = base + "/fuzz-skin-XXXXXX";
    if (!mkdtemp(&scratch[0]) || chdir(scratch.c_str()) != 0) {
        perror("fuzz_skin: scratch directory");
        abort();
    }
    atexit(removescratch);
    makefixture();
    // The loader narrates every line; at millions of inputs that is the cost
    // of the run.  libFuzzer reports on stderr.
    if (!getenv("NOUGHTS_FUZZ_VERBOSE") && !freopen("/dev/null", "w", stdout))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    static const std::string imageline = "\n--image--\n";
    size_t image = input.find(imageline);
    // An input without an image of its own must not read the last one's.
    unlink("skins/f/input.img");
    if (image != std::string::npos) {
        put("skins/f/input.img", input.substr(image + imageline.size()));
        input.erase(image + 1);
    }
    put("skins/f/config.txt", input);
    bool loaded = loadskin("f");
    for (const std::string *diagonal : {&diag1, &diag2})
        if (!diagonal->empty())
            SDL_FreeSurface(load_image(diagonal->c_str()));
    if (loaded && font) {
        // The font a load leaves is the one every score is drawn with: make
        // it draw once, so that a file that opens but cannot render is found
        // here rather than in the middle of a game.
        SDL_Color white = {255, 255, 255, 0};
        if (SDL_Surface *text = TTF_RenderText_Solid(font, "0123456789", white))
            SDL_FreeSurface(text);
    }
    for (SDL_Surface **image : {&background, &sprites, &players, &horzline, &vertline}) {
        SDL_FreeSurface(*image);
        *image = nullptr;
    }
    if (font) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    diag1.clear();
    diag2.clear();
    return 0;
}
