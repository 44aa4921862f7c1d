// testenv.cpp -- shared set-up for the headless tests
#include "support/testenv.h"

#include "render/render.h"
#include "skin/skin.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

// A developer's own SDL settings must not change what the tests see, on
// either SDL 1.2 runtime: every SDL_ and SDL12COMPAT_ variable is dropped
// before anything starts, and the ones that matter are set to fixed values.
static bool pinenvironment()
{
    std::vector<std::string> names;
    for (char **var = environ; *var; var++) {
        std::string entry = *var;
        std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("SDL_", 0) == 0 || name.rfind("SDL12COMPAT_", 0) == 0)
            names.push_back(name);
    }
    for (const std::string &name : names)
        unsetenv(name.c_str());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 1);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    return true;
}

[[maybe_unused]] static const bool environmentpinned = pinenvironment();

void startvideo()
{
    if (screen)
        return;
    // SDL turns SIGINT and SIGTERM into quit events; a test program stuck in
    // a test must still end on them, as any program does, rather than queue
    // a quit that nothing reads.
    struct sigaction interrupt, terminate;
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) < 0)
        throw std::runtime_error(SDL_GetError());
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen)
        throw std::runtime_error(SDL_GetError());
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &terminate, nullptr);
    if (!TTF_WasInit() && TTF_Init() == -1)
        throw std::runtime_error("TTF_Init failed");
}

static void makedirs(const std::string &path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

static void copyfile(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// Each with the process that made it: a death test's child made by fork
// holds its parent's list too, and must leave those alone.
struct Scratch {
    std::string dir;
    pid_t maker;
};
static std::vector<Scratch> scratchdirs;

// A death test's child ends without the end of its test: its own folders go
// as it exits.
static void removeownscratchdirs()
{
    std::vector<Scratch> own;
    for (const Scratch &s : scratchdirs)
        if (s.maker == getpid())
            own.push_back(s);
    scratchdirs = own;
    removescratchdirs(false);
}

std::string scratchdir()
{
    // Under TMPDIR when set: tools/test.sh gives each of its steps its own.
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/noughts-test-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed in " + tmpl);
    std::string dir = name.data();
    static const bool removedatexit = atexit(removeownscratchdirs) == 0;
    (void)removedatexit;
    scratchdirs.push_back({dir, getpid()});
    if (chdir(dir.c_str()) != 0)
        throw std::runtime_error("chdir failed");
    copyfile(std::string(NOUGHTS_SOURCE_DIR) + "/fonts/quib.ttf", "quib.ttf");
    makedirs("skins");
    // A kept skin of the developer's own must never reach a test, nor a
    // test's choice the developer's settings.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    return dir;
}

void removescratchdirs(bool keep)
{
    for (const Scratch &s : scratchdirs) {
        const std::string &dir = s.dir;
        if (keep) {
            printf("kept %s\n", dir.c_str());
            continue;
        }
        std::error_code ignored;
        // A test may have taken the write bit off a folder of its own.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    scratchdirs.clear();
}

void writefile(const std::string &path, const std::string &text)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        makedirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void solidimage(const std::string &path, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

void paintimage(const std::string &path, SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface *s = SDL_LoadBMP(path.c_str());
    if (!s)
        throw std::runtime_error("cannot paint " + path);
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

std::vector<std::string> tinyskin(const std::string &name)
{
    std::string dir = "skins/" + name + "/";
    makedirs(dir.substr(0, dir.size() - 1));
    solidimage(dir + "bg.bmp", 320, 240, 40, 40, 40);
    solidimage(dir + "sprites.bmp", 40, 20, 200, 0, 0);
    paintimage(dir + "sprites.bmp", {20, 0, 20, 20}, 0, 0, 200);
    solidimage(dir + "players.bmp", 60, 45, 255, 255, 0);
    paintimage(dir + "players.bmp", {0, 15, 60, 15}, 0, 255, 255);
    paintimage(dir + "players.bmp", {0, 30, 60, 15}, 255, 128, 0);
    solidimage(dir + "horz.bmp", 120, 4, 255, 255, 255);
    solidimage(dir + "vert.bmp", 4, 120, 255, 255, 255);
    solidimage(dir + "diag1.bmp", 120, 120, 255, 255, 255);
    solidimage(dir + "diag2.bmp", 120, 120, 255, 255, 255);
    copyfile("quib.ttf", dir + "font.ttf");
    std::vector<std::string> lines = {
        "e alpha=FF,00,FF",
        "a background=bg.bmp",
        "b sprites=sprites.bmp",
        "c rising diagonal=diag1.bmp",
        "d falling diagonal=diag2.bmp",
        "f text colour=FF,FF,FF",
        "g X block=010,200,040,020",
        "h O block=060,200,040,020",
        "i draw block=110,200,040,020",
        "j X score=010,200",
        "k O score=060,200",
        "l draw score=110,200",
        "m first piece=000,000,020,020",
        "n second piece=020,000,020,020",
        "o squares=100,040,140,040,180,040,100,080,140,080,180,080,100,120,140,120,180,120",
        "p square size=030,030",
        "r background colour=00,00,80",
        "s labels=players.bmp",
        "t label set=060,015,000,000,000,015,000,030",
        "u slots=010,010,250,010",
        "v highlight=00,80,00",
        "w row line=horz.bmp",
        "x column line=vert.bmp",
        "y font=font.ttf",
        "z font size=012",
    };
    writeconfig(name, lines);
    return lines;
}

void writeconfig(const std::string &name, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    writefile("skins/" + name + "/config.txt", text);
}

SDL_Color pixel(SDL_Surface *surface, int x, int y)
{
    SDL_LockSurface(surface);
    Uint8 *p = (Uint8 *)surface->pixels + y * surface->pitch + x * surface->format->BytesPerPixel;
    Uint32 value = 0;
    switch (surface->format->BytesPerPixel) {
    case 1: value = *p; break;
    case 2: value = *(Uint16 *)p; break;
    case 3: value = p[0] | p[1] << 8 | p[2] << 16; break;
    default: value = *(Uint32 *)p; break;
    }
    SDL_UnlockSurface(surface);
    SDL_Color c = {0, 0, 0, 0};
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
}

bool samecolour(SDL_Color c, Uint8 r, Uint8 g, Uint8 b, int tolerance)
{
    return abs(c.r - r) <= tolerance && abs(c.g - g) <= tolerance && abs(c.b - b) <= tolerance;
}

SDL_Event joybuttonevent(Uint8 type, int button)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = Uint8(button);
    e.jbutton.state = type == SDL_JOYBUTTONUP ? SDL_RELEASED : SDL_PRESSED;
    return e;
}

SDL_Event keyevent(Uint8 type, SDLKey key)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYUP ? SDL_RELEASED : SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

static void pushbutton(int button, bool down)
{
    SDL_Event e = joybuttonevent(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
    SDL_PushEvent(&e);
}

void pushpress(int button) { pushbutton(button, true); }
void pushrelease(int button) { pushbutton(button, false); }

void pushquit()
{
    SDL_Event e;
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

std::vector<Uint8> snapshot()
{
    SDL_LockSurface(screen);
    const Uint8 *p = (const Uint8 *)screen->pixels;
    std::vector<Uint8> copy(p, p + screen->pitch * screen->h);
    SDL_UnlockSurface(screen);
    return copy;
}

Load load(const std::string &name)
{
    testing::internal::CaptureStdout();
    bool ok = loadskin(name.c_str());
    fflush(stdout);
    return {ok, testing::internal::GetCapturedStdout()};
}

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

long residentkb()
{
#ifdef NOUGHTS_EMULATED
    struct mallinfo2 heap = mallinfo2();
    return long((heap.uordblks + heap.hblkhd) / 1024);
#endif
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QuietStdout::QuietStdout()
{
    fflush(stdout);
    saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

QuietStdout::~QuietStdout()
{
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
}
