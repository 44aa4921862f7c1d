// Loading images into the screen's format with the skin's colour key, and
// blitting whole surfaces or one rectangle of them.
#include "render/render.h"

#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Loaded {
    SDL_Surface *image;
    std::string out;
};

Loaded loadimage(const std::string &path)
{
    testing::internal::CaptureStdout();
    SDL_Surface *image = load_image(path.c_str());
    fflush(stdout);
    return {image, testing::internal::GetCapturedStdout()};
}

// A surface in the screen's own format, so that colours survive exactly.
SDL_Surface *screenlike(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, screen->format->BitsPerPixel, screen->format->Rmask,
                                          screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

void paint(SDL_Surface *s, SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

void fillscreen(Uint8 r, Uint8 g, Uint8 b)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, r, g, b));
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Counts the screen pixels that are not the given colour.
int changed(Uint8 r, Uint8 g, Uint8 b)
{
    int n = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (!samecolour(pixel(screen, x, y), r, g, b, 0))
                n++;
    return n;
}

class ImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
    }
};

// ---------------------------------------------------------------- load_image

// Each file is refused by what it holds, the same in every run.  A PNG cut
// short or a BMP cut inside its header would not do: SDL_image does not
// check those reads and judges the missing bytes by memory that was never
// set, so whether one "loads" depends on the run.  An empty file and a
// directory are safe although valgrind sees unset memory there too: the
// icon check reads its three header fields into the same unset word, and no
// word is both the 0 and the 1 or 2 an icon needs.
TEST_F(ImageTest, UnloadableFilePrintsOnlyItsName)
{
    writefile("notes.txt", "no picture here\n");
    writefile("empty.bmp", "");
    writefile("onebyte.bmp", "B");
    solidimage("whole.bmp", 8, 8, 10, 20, 30);
    std::string bmp = readfile("whole.bmp");
    ASSERT_GT(bmp.size(), 14u);
    size_t pixelsat = Uint8(bmp[10]) | Uint8(bmp[11]) << 8;
    writefile("headeronly.bmp", bmp.substr(0, pixelsat));
    writefile("cutrow.bmp", bmp.substr(0, pixelsat + 5));
    for (const char *path :
         {"nosuch.bmp", "notes.txt", "empty.bmp", "onebyte.bmp", "headeronly.bmp", "cutrow.bmp", "skins", ""}) {
        SCOPED_TRACE(path);
        Loaded l = loadimage(path);
        EXPECT_EQ(l.image, nullptr);
        EXPECT_EQ(l.out, std::string("File to load:") + path + "\n");
    }
}

TEST_F(ImageTest, GoodImageIsConvertedAndKeyed)
{
    solidimage("pic.bmp", 12, 7, 10, 20, 30);
    ared = 1; agreen = 2; ablue = 3;
    Loaded l = loadimage("pic.bmp");
    ASSERT_NE(l.image, nullptr);
    EXPECT_EQ(l.out, "File to load:pic.bmp\nloadedImage was not NULL\nAlpha Cols- R:1, G:2, B:3\n");
    EXPECT_EQ(l.image->w, 12);
    EXPECT_EQ(l.image->h, 7);
    // The 24-bit file now has the screen's layout.
    EXPECT_EQ(l.image->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(l.image->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(l.image->format->Gmask, screen->format->Gmask);
    EXPECT_EQ(l.image->format->Bmask, screen->format->Bmask);
    EXPECT_EQ(l.image->flags & SDL_SRCCOLORKEY, Uint32(SDL_SRCCOLORKEY));
    EXPECT_EQ(l.image->format->colorkey, SDL_MapRGB(l.image->format, 1, 2, 3));
    EXPECT_TRUE(samecolour(pixel(l.image, 6, 3), 10, 20, 30));
    SDL_FreeSurface(l.image);
}

// The keyed blit is what the run-length acceleration serves: the first blit
// may encode the image and later ones use the encoding, and every one of
// them leaves out exactly the key-coloured pixels.  (Whether the surface
// reports the acceleration is the runtime's business: sdl12-compat keys
// without it.)
TEST_F(ImageTest, KeyedBlitLeavesOutTheAlphaColourEveryTime)
{
    // Left half the alpha colour, right half a colour of its own, and one
    // alpha pixel inside the right half.
    solidimage("pic.bmp", 20, 10, 1, 2, 3);
    paintimage("pic.bmp", {10, 0, 10, 10}, 250, 120, 0);
    paintimage("pic.bmp", {15, 5, 1, 1}, 1, 2, 3);
    ared = 1; agreen = 2; ablue = 3;
    Loaded l = loadimage("pic.bmp");
    ASSERT_NE(l.image, nullptr);
    for (int pass = 0; pass < 3; pass++) {
        SCOPED_TRACE(pass);
        fillscreen(0, 255, 0);
        apply_surface(40, 30, l.image, screen, nullptr);
        EXPECT_EQ(changed(0, 255, 0), 10 * 10 - 1);
        EXPECT_TRUE(samecolour(pixel(screen, 45, 35), 0, 255, 0));
        EXPECT_TRUE(samecolour(pixel(screen, 55, 34), 250, 120, 0));
        EXPECT_TRUE(samecolour(pixel(screen, 55, 35), 0, 255, 0));
    }
    SDL_FreeSurface(l.image);
}

TEST_F(ImageTest, KeyTakesTheLowEightBitsOfEachComponent)
{
    solidimage("pic.bmp", 4, 4, 0, 0, 0);
    ared = 256 + 64; agreen = 512; ablue = 255;
    Loaded l = loadimage("pic.bmp");
    ASSERT_NE(l.image, nullptr);
    EXPECT_EQ(l.image->format->colorkey, SDL_MapRGB(l.image->format, 64, 0, 255));
    SDL_FreeSurface(l.image);
}

// Before any alpha colour is read the key is black: black pixels vanish.
TEST_F(ImageTest, FirstImageIsKeyedOnBlack)
{
    solidimage("pic.bmp", 20, 10, 0, 0, 0);
    paintimage("pic.bmp", {10, 0, 10, 10}, 255, 255, 255);
    Loaded l = loadimage("pic.bmp");
    ASSERT_NE(l.image, nullptr);
    EXPECT_TRUE(samecolour(pixel(l.image, 2, 2), 0, 0, 0));  // still there, only keyed
    fillscreen(0, 200, 0);
    apply_surface(50, 60, l.image, screen, nullptr);
    EXPECT_TRUE(samecolour(pixel(screen, 55, 65), 0, 200, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 65, 65), 255, 255, 255));
    SDL_FreeSurface(l.image);
}

TEST_F(ImageTest, LaterAlphaColourLeavesLoadedImagesAlone)
{
    solidimage("pic.bmp", 20, 10, 255, 0, 255);
    paintimage("pic.bmp", {10, 0, 10, 10}, 0, 0, 255);
    ared = 255; agreen = 0; ablue = 255;
    SDL_Surface *first = loadimage("pic.bmp").image;
    ASSERT_NE(first, nullptr);
    Uint32 firstkey = first->format->colorkey;
    ared = 0; agreen = 0; ablue = 255;
    SDL_Surface *second = loadimage("pic.bmp").image;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->format->colorkey, firstkey);

    // The first drops its magenta half, the second its blue half.
    fillscreen(0, 200, 0);
    apply_surface(0, 0, first, screen, nullptr);
    apply_surface(0, 20, second, screen, nullptr);
    EXPECT_TRUE(samecolour(pixel(screen, 5, 5), 0, 200, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 15, 5), 0, 0, 255));
    EXPECT_TRUE(samecolour(pixel(screen, 5, 25), 255, 0, 255));
    EXPECT_TRUE(samecolour(pixel(screen, 15, 25), 0, 200, 0));
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
}

// ---------------------------------------------------------------- apply_surface

// A clip picks the part of the source; the position alone places it.
TEST_F(ImageTest, ClipCopiesItsRectangleToThePosition)
{
    // Columns 0-39 red, 40-79 green, 80-119 blue; rows 40-79 all yellow.
    SDL_Surface *src = screenlike(120, 80, 255, 0, 0);
    paint(src, {40, 0, 40, 40}, 0, 255, 0);
    paint(src, {80, 0, 40, 40}, 0, 0, 255);
    paint(src, {0, 40, 120, 40}, 255, 255, 0);
    fillscreen(0, 0, 0);

    SDL_Rect clip = {40, 0, 40, 40};
    apply_surface(100, 50, src, screen, &clip);

    EXPECT_EQ(changed(0, 0, 0), 40 * 40);
    for (int y = 50; y < 90; y++)
        for (int x = 100; x < 140; x++)
            ASSERT_TRUE(samecolour(pixel(screen, x, y), 0, 255, 0)) << x << "," << y;
    // The clip is not changed by the blit.
    EXPECT_EQ(clip.x, 40);
    EXPECT_EQ(clip.w, 40);
    SDL_FreeSurface(src);
}

TEST_F(ImageTest, WholeSourceWithoutClip)
{
    SDL_Surface *src = screenlike(30, 20, 0, 0, 255);
    paint(src, {0, 0, 1, 1}, 255, 0, 0);
    fillscreen(0, 0, 0);
    apply_surface(7, 9, src, screen, nullptr);
    EXPECT_EQ(changed(0, 0, 0), 30 * 20);
    EXPECT_TRUE(samecolour(pixel(screen, 7, 9), 255, 0, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 36, 28), 0, 0, 255));
    SDL_FreeSurface(src);
}

TEST_F(ImageTest, NullSurfacesDrawNothing)
{
    SDL_Surface *src = screenlike(10, 10, 255, 255, 255);
    SDL_Rect clip = {0, 0, 5, 5};
    fillscreen(0, 0, 0);
    apply_surface(0, 0, nullptr, screen, nullptr);
    apply_surface(10, 10, nullptr, screen, &clip);
    apply_surface(0, 0, src, nullptr, nullptr);
    EXPECT_EQ(changed(0, 0, 0), 0);
    SDL_FreeSurface(src);
}

// Only the part of a 40x30 source that falls on the screen is drawn.
TEST_F(ImageTest, PositionsPartlyOffTheScreen)
{
    struct Case {
        int x, y;
        int drawn;                // pixels that change
        int firstx, firsty;       // top-left screen pixel drawn
        Uint8 r, g, b;            // its colour: the source's corner markers tell which part landed
    };
    const Case cases[] = {
        {-10, -5, 30 * 25, 0, 0, 0, 0, 255},
        {300, 230, 20 * 10, 300, 230, 255, 0, 0},
        {-39, 0, 1 * 30, 0, 0, 0, 0, 255},
        {0, 239, 40 * 1, 0, 239, 255, 0, 0},
        {-40, 0, 0, 0, 0, 0, 0, 0},
        {320, 0, 0, 0, 0, 0, 0, 0},
        {0, 240, 0, 0, 0, 0, 0, 0},
        {-1000, -1000, 0, 0, 0, 0, 0, 0},
        {30000, 30000, 0, 0, 0, 0, 0, 0},
    };
    // Red at the source's top-left pixel, the rest blue.
    SDL_Surface *src = screenlike(40, 30, 0, 0, 255);
    paint(src, {0, 0, 1, 1}, 255, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        fillscreen(0, 0, 0);
        apply_surface(c.x, c.y, src, screen, nullptr);
        EXPECT_EQ(changed(0, 0, 0), c.drawn);
        if (c.drawn) {
            EXPECT_TRUE(samecolour(pixel(screen, c.firstx, c.firsty), c.r, c.g, c.b));
        }
    }
    SDL_FreeSurface(src);
}

TEST_F(ImageTest, ClipWithANegativePosition)
{
    SDL_Surface *src = screenlike(120, 80, 255, 0, 0);
    paint(src, {40, 0, 40, 40}, 0, 255, 0);
    paint(src, {50, 10, 1, 1}, 255, 255, 255);
    fillscreen(0, 0, 0);
    SDL_Rect clip = {40, 0, 40, 40};
    apply_surface(-10, -10, src, screen, &clip);
    EXPECT_EQ(changed(0, 0, 0), 30 * 30);
    // Source pixel (50,10) is 10 in and 10 down of the clip's corner at (-10,-10).
    EXPECT_TRUE(samecolour(pixel(screen, 0, 0), 255, 255, 255));
    EXPECT_TRUE(samecolour(pixel(screen, 29, 29), 0, 255, 0));
    SDL_FreeSurface(src);
}

} // namespace
