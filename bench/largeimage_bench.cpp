// The cost of drawing with a skin whose background is far larger than the
// screen: one cursor move, and all of the preview's scenes, against the same
// skin with a background of the screen's size.  A move restores one square
// from the background, so its cost must not grow with the image.
//
// Each benchmark makes a scratch skin in /tmp with a background of the
// argument's width and height (a BMP: the game reads BMP as well as PNG).
#include "render/render.h"
#include "skin/skin.h"
#include "skintool/preview_scenes.h"

#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void image(const std::string &path, int w, int h)
{
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 40, 40));
    // Stripes of the key colour, so that the keyed image has runs to encode.
    for (int y = 0; y < h; y += 8) {
        SDL_Rect stripe = {0, Sint16(y), Uint16(w), 3};
        SDL_FillRect(s, &stripe, SDL_MapRGB(s->format, 255, 0, 255));
    }
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// A skin whose background is w by h, loaded; the working directory becomes
// a scratch folder holding it.
bool loadbig(int w, int h)
{
    static bool started = false;
    if (!started) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) < 0 || !(screen = SDL_SetVideoMode(320, 240, 16, 0)) || TTF_Init() < 0)
            return false;
        started = true;
    }
    char dir[] = "/tmp/noughts-bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        return false;
    mkdir("skins", 0755);
    mkdir("skins/big", 0755);
    image("skins/big/bg.bmp", w, h);
    image("skins/big/art.bmp", 120, 120);
    std::string quib = std::string(NOUGHTS_SOURCE_DIR) + "/fonts/quib.ttf";
    symlink(quib.c_str(), "skins/big/font.ttf");
    symlink(quib.c_str(), "quib.ttf");
    FILE *f = fopen("skins/big/config.txt", "w");
    fputs("e=FF,00,FF\na=bg.bmp\nb=art.bmp\nc=art.bmp\nd=art.bmp\nf=FF,FF,FF\n"
          "g=010,200,040,020\nh=060,200,040,020\ni=110,200,040,020\nj=010,200\nk=060,200\nl=110,200\n"
          "m=000,000,020,020\nn=020,000,020,020\n"
          "o=100,040,140,040,180,040,100,080,140,080,180,080,100,120,140,120,180,120\np=030,030\n"
          "r=00,00,80\ns=art.bmp\nt=060,015,000,000,000,015,000,030\nu=010,010,250,010\nv=00,80,00\n"
          "w=art.bmp\nx=art.bmp\ny=font.ttf\nz=012\n",
          f);
    fclose(f);
    bool ok = loadskin("big");
    std::string cleanup = std::string("rm -rf ") + dir;
    if (system(cleanup.c_str()) != 0)
        return false;
    return ok;
}

// The game narrates its loading and every cursor move on stdout, where the
// benchmark's own report goes too: the narration goes to /dev/null while a
// benchmark runs.
int reportfd = -1;

void quiet()
{
    fflush(stdout);
    reportfd = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
}

void unload()
{
    SDL_Surface **images[] = {&background, &sprites, &players, &horzline, &vertline};
    for (SDL_Surface **image : images) {
        SDL_FreeSurface(*image);
        *image = nullptr;
    }
    fflush(stdout);
    dup2(reportfd, STDOUT_FILENO);
    close(reportfd);
}

// Quiets the game and loads the skin of the benchmark's background size;
// false, with the benchmark skipped, when it does not load.
bool start(benchmark::State &state)
{
    quiet();
    if (loadbig(int(state.range(0)), int(state.range(1))))
        return true;
    unload();
    state.SkipWithError("cannot load the skin");
    return false;
}

// One cursor move: the square left is restored from the background and the
// one reached is highlighted.
void BM_CursorMove(benchmark::State &state)
{
    if (!start(state))
        return;
    std::vector<Scene> all = scenes();
    playscene(all.front());
    for (auto _ : state)
        movecursor(1);
    unload();
}

// Every scene of a preview, as noughts-skin preview plays them.
void BM_PreviewScenes(benchmark::State &state)
{
    if (!start(state))
        return;
    std::vector<Scene> all = scenes();
    for (auto _ : state)
        for (const Scene &scene : all)
            playscene(scene);
    unload();
}

}  // namespace

// Backgrounds of the screen's size and of about the largest the game takes
// (the other images need some of the skin's pixels).
BENCHMARK(BM_CursorMove)->Args({320, 240})->Args({largestimage, 960})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewScenes)->Args({320, 240})->Args({largestimage, 960})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
