// skinswitch_bench.cpp -- the time and peak memory of loading a skin, and of
// changing from it to another as R does, on the game's own loader.
//
//   skinswitch_bench SKIN [NEXT]
//
// Run in a folder holding skins/ and quib.ttf.  Prints one line:
//   load_ms=... switch_ms=... peak_kb=...
// switch_ms is the replaceskin of NEXT with SKIN in place (0 without NEXT);
// peak_kb the process's peak resident memory, SDL's dummy video driver
// started as the game starts it.  The game's narration goes to /dev/null.
#include "render/render.h"
#include "skin/skin.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double millisecondssince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: skinswitch_bench SKIN [NEXT]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !(screen = SDL_SetVideoMode(320, 240, 16, 0)) || TTF_Init() < 0) {
        fprintf(stderr, "skinswitch_bench: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int report = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    auto start = std::chrono::steady_clock::now();
    bool loaded = loadskin(argv[1]);
    double load = millisecondssince(start);
    double change = 0;
    bool changed = true;
    if (argc == 3) {
        start = std::chrono::steady_clock::now();
        changed = replaceskin(argv[2]);
        change = millisecondssince(start);
    }
    fflush(stdout);
    dup2(report, 1);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("load_ms=%.0f switch_ms=%.0f peak_kb=%ld%s\n", load, change, usage.ru_maxrss,
           loaded && changed ? "" : " (a skin did not load)");
    return loaded && changed ? 0 : 1;
}
