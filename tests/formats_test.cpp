// One small skin in every lossless format the game reads, written by the
// skin makers' own format writer (tools/skinformat.py): each must load,
// pass the checker and preview pixel for pixel as the same skin in PNG
// does, and be read by its content when its name says another format.  TGA files stored from the bottom up and from the top down must
// both come out the right way up.
#include "render/render.h"
#include "skin/skin.h"
#include "support/skintool.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The images of the tiny skin and the keys that name them.
const struct {
    char key;
    const char *stem;
} images[] = {{'a', "bg"}, {'b', "sprites"}, {'s', "players"}, {'w', "horz"},
              {'x', "vert"}, {'c', "diag1"},  {'d', "diag2"}};

const char *const formats[] = {"gif", "pcx", "tga", "pnm", "xpm"};

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The image at path as 8-bit RGB rows from the top, in a binary PPM.
void writeppm(SDL_Surface *s, const std::string &path)
{
    std::string out = "P6\n" + std::to_string(s->w) + " " + std::to_string(s->h) + "\n255\n";
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            SDL_Color c = pixel(s, x, y);
            out += {char(c.r), char(c.g), char(c.b)};
        }
    writefile(path, out);
}

// Runs the skin format writer on files of the working directory.
void skinformat(const std::string &format, const std::string &files)
{
    std::string command = "python3 " NOUGHTS_SOURCE_DIR "/tools/skinformat.py " + format + " " + files + " >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

std::string extension(const std::string &format)
{
    return format == "pnm" ? ".ppm" : "." + format;
}

// The tiny skin with every image in one format, a picture drawn into the
// background and the pieces so that a row or channel out of place shows.
void makeskin(const std::string &name, const std::string &format)
{
    std::vector<std::string> lines = tinyskin(name);
    std::string dir = "skins/" + name + "/";
    paintimage(dir + "bg.bmp", {0, 0, 40, 10}, 200, 0, 0);
    paintimage(dir + "bg.bmp", {0, 230, 320, 10}, 0, 200, 100);
    paintimage(dir + "sprites.bmp", {0, 0, 5, 20}, 0, 255, 0);
    // An odd width: formats that pad their rows must still line them up.
    solidimage(dir + "vert.bmp", 5, 120, 255, 255, 255);
    paintimage(dir + "vert.bmp", {2, 0, 3, 60}, 0, 0, 255);
    std::string ppms;
    for (const auto &image : images) {
        SDL_Surface *s = SDL_LoadBMP((dir + image.stem + ".bmp").c_str());
        ASSERT_NE(s, nullptr);
        writeppm(s, dir + image.stem + ".ppm");
        SDL_FreeSurface(s);
        remove((dir + image.stem + ".bmp").c_str());
        ppms += " " + dir + image.stem + ".ppm";
    }
    if (format != "pnm")
        skinformat(format, ppms);
    for (std::string &line : lines)
        for (const auto &image : images)
            if (line[0] == image.key)
                line = line.substr(0, line.find('=') + 1) + image.stem + extension(format);
    writeconfig(name, lines);
}

struct Pixels {
    int w = 0, h = 0;
    std::vector<Uint32> rgb;
};

Pixels pixelsof(SDL_Surface *s)
{
    Pixels p;
    if (!s)
        return p;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            SDL_Color c = pixel(s, x, y);
            p.rgb.push_back(Uint32(c.r) << 16 | c.g << 8 | c.b);
        }
    return p;
}

bool operator==(const Pixels &a, const Pixels &b)
{
    return a.w == b.w && a.h == b.h && a.rgb == b.rgb;
}

std::vector<Pixels> loadedimages()
{
    return {pixelsof(background), pixelsof(sprites), pixelsof(players), pixelsof(horzline), pixelsof(vertline)};
}

class SkinFormat : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
    }
};

TEST_P(SkinFormat, LoadsChecksAndPreviewsAsThePngSkinDoes)
{
    std::string format = GetParam();
    makeskin("png", "png");
    makeskin(format, format);
    ASSERT_TRUE(loadskin("png"));
    std::vector<Pixels> png = loadedimages();
    ASSERT_TRUE(replaceskin(format.c_str()));
    EXPECT_TRUE(loadedimages() == png) << format << " images differ from the PNG skin's";
    for (const auto &image : images) {
        SDL_Surface *a = load_image(("skins/png/" + std::string(image.stem) + ".png").c_str());
        SDL_Surface *b = load_image(("skins/" + format + "/" + image.stem + extension(format)).c_str());
        EXPECT_TRUE(pixelsof(a) == pixelsof(b)) << image.stem;
        // Named as another format, it is read by its content all the same.
        std::string lying = "skins/" + format + "/lying-" + image.stem + ".bmp";
        writefile(lying, slurp("skins/" + format + "/" + image.stem + extension(format)));
        SDL_Surface *c = load_image(lying.c_str());
        EXPECT_TRUE(pixelsof(a) == pixelsof(c)) << lying;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        SDL_FreeSurface(c);
    }

    ToolRun check = runskintool("check --strict " + format);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_TRUE(has(check.out, "skins/" + format + ": no problems: the game loads this skin")) << check.out;

#ifndef NOUGHTS_EMULATED
    // The preview is a desktop tool's, drawn from the images compared above;
    // under an emulator its two runs of 21 pictures were most of the test.
    ToolRun pngpreview = runskintool("preview png out-png");
    ToolRun preview = runskintool("preview " + format + " out-" + format);
    ASSERT_EQ(pngpreview.status, 0) << pngpreview.out;
    ASSERT_EQ(preview.status, 0) << preview.out;
    std::string listing = "ls out-png > pictures.txt";
    ASSERT_EQ(system(listing.c_str()), 0);
    std::istringstream names(slurp("pictures.txt"));
    std::string name;
    int compared = 0;
    while (std::getline(names, name)) {
        SDL_Surface *a = IMG_Load(("out-png/" + name).c_str());
        SDL_Surface *b = IMG_Load(("out-" + format + "/" + name).c_str());
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(pixelsof(a) == pixelsof(b)) << name;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        compared++;
    }
    EXPECT_GT(compared, 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Lossless, SkinFormat, testing::ValuesIn(formats),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A picture whose top row is red and bottom row blue, in 24-bit TGA stored
// either way, with and without run-length encoding.
std::string tga(bool bottomup, bool rle)
{
    const int w = 116, h = 58;
    std::string file = {0, 0, char(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w), 0, char(h), 0, 24,
                        char(bottomup ? 0 : 0x20)};
    for (int row = 0; row < h; row++) {
        int y = bottomup ? h - 1 - row : row;
        std::string bgr = y == 0 ? std::string("\0\0\xC8", 3) : y == h - 1 ? std::string("\xC8\0\0", 3)
                                                                           : std::string("\0\xC8\0", 3);
        if (rle)
            file += char(0x80 | (w - 1)) + bgr;
        else
            for (int x = 0; x < w; x++)
                file += bgr;
    }
    return file;
}

TEST(TgaOrigin, EveryOriginComesOutTheRightWayUp)
{
    startvideo();
    scratchdir();
    for (bool bottomup : {true, false})
        for (bool rle : {false, true}) {
            std::string name = std::string(bottomup ? "bottomup" : "topdown") + (rle ? "-rle" : "") + ".tga";
            writefile(name, tga(bottomup, rle));
            SDL_Surface *s = load_image(name.c_str());
            ASSERT_NE(s, nullptr) << name << " " << imagefileproblem(name.c_str());
            EXPECT_TRUE(samecolour(pixel(s, 0, 0), 200, 0, 0)) << name;
            EXPECT_TRUE(samecolour(pixel(s, 115, 57), 0, 0, 200)) << name;
            EXPECT_TRUE(samecolour(pixel(s, 50, 30), 0, 200, 0)) << name;
            SDL_FreeSurface(s);
        }
}

// A TGA without a colour map starts as a cursor file does; named .cur it is
// still read as what its header says.
TEST(TgaOrigin, ATgaNamedAsACursorIsReadAsTga)
{
    startvideo();
    scratchdir();
    writefile("image.cur", tga(true, false));
    ImageFacts facts;
    EXPECT_EQ(imagefileproblem("image.cur", facts), "");
    EXPECT_STREQ(facts.type, "TGA");
}

// A skin whose images together pass the budget is refused at the image
// that passes it, by the game and the checker alike, and the checker says
// what the skin's images take.
TEST(SkinBudget, ImagesPastTheBudgetTogetherAreRefused)
{
    startvideo();
    scratchdir();
    std::vector<std::string> lines = tinyskin("big");
    int side = largestimage;
    int rows = int(skinpixels / side / 2) + 1;
    solidimage("skins/big/bg.bmp", side, rows, 40, 40, 40);
    solidimage("skins/big/sprites.bmp", side, rows, 200, 0, 0);
    Load l = load("big");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "Couldn't load the ox image\n")) << l.out;

    ToolRun check = runskintool("check big");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(has(check.out, "pixels; a skin's images hold at most " + std::to_string(skinpixels) +
                                   " pixels together"))
        << check.out;
    EXPECT_TRUE(has(check.out, "skins/big: memory: images of ")) << check.out;
}

// Image editors write X11 colour names into XPM files (ImageMagick writes
// FF00FF as "magenta"), which the decoder mostly does not know: each loads
// as the colour it names, and a name nobody knows is named with its line.
const struct {
    const char *colours;  // the colour string of the key 'a'
    Uint8 r, g, b;        // the colour it must load as; all 0 with a problem
    const char *problem;  // part of the header check's answer, or ""
} xpmcolours[] = {
    {"a c magenta", 255, 0, 255, ""},
    {"a c gray20", 51, 51, 51, ""},
    {"a c DarkSlateGray", 47, 79, 79, ""},
    {"a c LightGoldenrod3", 205, 190, 112, ""},
    {"a c #10C020", 16, 192, 32, ""},
    {"a s background c orange", 255, 165, 0, ""},
    {"a g4 nosuch c navy", 0, 0, 128, ""},
    {"a c mauvish", 0, 0, 0, "has the colour 'mauvish' in line 5, which is not a colour name the game knows; "
                             "write it as #RRGGBB"},
    {"a c #12345", 0, 0, 0, "has the colour '#12345' in line 5"},
    {"a  ", 0, 0, 0, "whose colour string in line 5 gives no colour"},
};

TEST(XpmColours, NamesLoadAsTheColoursTheyName)
{
    startvideo();
    scratchdir();
    for (const auto &c : xpmcolours) {
        writefile("image.xpm", std::string("/* XPM */\nstatic char *image[] = {\n\"2 1 2 1\",\n\"b c #000000\",\n\"") +
                                   c.colours + "\",\n\"ab\"\n};\n");
        std::string problem = imagefileproblem("image.xpm");
        SDL_Surface *s = decodeimage("image.xpm", skinpixels);
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.colours << ": " << problem;
            EXPECT_EQ(s, nullptr) << c.colours;
        } else {
            EXPECT_EQ(problem, "") << c.colours;
            ASSERT_NE(s, nullptr) << c.colours;
            EXPECT_TRUE(samecolour(pixel(s, 0, 0), c.r, c.g, c.b, 0)) << c.colours;
        }
        if (s)
            SDL_FreeSurface(s);
    }
}

// What ImageMagick itself writes of a keyed image loads pixel for pixel as
// the PNG it came from.
TEST(XpmColours, ImageMagicksXpmLoadsAsItsPng)
{
    if (system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    startvideo();
    scratchdir();
    std::string png = NOUGHTS_SOURCE_DIR "/skins/default/pieces.png";
    ASSERT_EQ(system(("convert " + png + " pieces.xpm").c_str()), 0);
    ASSERT_TRUE(has(slurp("pieces.xpm"), " c magenta\"")) << "ImageMagick no longer writes the key as a name";
    SDL_Surface *a = decodeimage(png.c_str(), skinpixels);
    SDL_Surface *b = decodeimage("pieces.xpm", skinpixels);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << imagefileproblem("pieces.xpm");
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    long differ = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++) {
            SDL_Color p = pixel(a, x, y);
            differ += !samecolour(pixel(b, x, y), p.r, p.g, p.b, 0);
        }
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace
