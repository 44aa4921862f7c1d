// Broken files in a skin, as SDL_image and SDL_ttf meet them: empty,
// truncated and garbage images for every image key, directories where files
// belong, fonts that open as files but not as fonts, odd file names and
// extreme font sizes.  Whatever the skin holds, the load ends with its
// result and its message, never with a crash.
#include "skin/skin.h"

#include "render/render.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Bytes that are no image and no font, the same in every run.
std::string garbage(size_t n)
{
    std::string s(n, '\0');
    unsigned seed = 12345;
    for (char &c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return s;
}

// The piece sheet of the shipped skin: a real PNG to cut short.
std::string realpng()
{
    return slurp(std::string(NOUGHTS_SOURCE_DIR) + "/skins/default/pieces.png");
}

int fontheight(const char *path, int size)
{
    TTF_Font *f = TTF_OpenFont(path, size);
    int h = f ? TTF_FontHeight(f) : -1;
    if (f)
        TTF_CloseFont(f);
    return h;
}

// The value of the line with this key in the tiny skin replaced.
std::vector<std::string> withvalue(std::vector<std::string> lines, char key, const std::string &value)
{
    for (std::string &line : lines)
        if (line[0] == key)
            line = line.substr(0, line.find('=') + 1) + value;
    return lines;
}

const char dir[] = "skins/tiny/";

class BadFiles : public testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        lines = tinyskin("tiny");
    }

    // Loads the tiny skin with one value replaced.
    Load loadwith(char key, const std::string &value)
    {
        writeconfig("tiny", withvalue(lines, key, value));
        return load("tiny");
    }

    std::vector<std::string> lines;
};

// ---------------------------------------------------------------- images

struct BrokenImage {
    const char *name;
    std::string bytes;  // ignored for a directory
    bool directory;
};

// A PNG with one byte of its image data changed: the chunk's checksum no
// longer matches.
std::string badcrcpng()
{
    std::string png = realpng();
    png[png.find("IDAT") + 20] ^= '\xff';
    return png;
}

// Each file is refused by what it holds, the same in every run.  No PNG cut
// short: SDL_image does not check its reads of a PNG, so the missing bytes
// are judged by memory that was never set (valgrind shows it), and refused
// only by luck.  A BMP cut after its header is fine: its pixel rows are read
// with a check.  (Why an empty file is safe: image_test.cpp.)
std::vector<BrokenImage> brokenimages()
{
    std::string bmp = slurp(std::string(dir) + "bg.bmp");
    return {
        {"empty.png", "", false},
        {"onebyte.png", "\x89", false},
        {"badcrc.png", badcrcpng(), false},
        {"garbage.png", garbage(700), false},
        {"header.bmp", bmp.substr(0, 54), false},  // 320x240 promised, no pixels
        {"half.bmp", bmp.substr(0, bmp.size() / 2), false},
        {"folder.png", "", true},
    };
}

struct ImageKey {
    char key;
    SDL_Surface **image;
    const char *failure;
};

const ImageKey imagekeys[] = {
    {'a', &background, "Couldn't load the main image\n"},
    {'b', &sprites, "Couldn't load the ox image\n"},
    {'s', &players, "Couldn't load the player text image\n"},
    {'w', &horzline, "Couldn't load the horizontal line image\n"},
    {'x', &vertline, "Couldn't load the vertical line image\n"},
};

// Every image key, every kind of broken file: the key's message, a false
// load, and the variable left null rather than pointing at a half-made
// surface.  The first load of the tiny skin fills every image first, so the
// test also sees the good surface released and replaced by null.
TEST_F(BadFiles, BrokenImageFailsItsLine)
{
    std::vector<BrokenImage> files = brokenimages();
    for (const BrokenImage &f : files) {
        if (f.directory)
            mkdir((std::string(dir) + f.name).c_str(), 0755);
        else
            writefile(std::string(dir) + f.name, f.bytes);
    }
    for (const ImageKey &k : imagekeys) {
        for (const BrokenImage &f : files) {
            SCOPED_TRACE(std::string(1, k.key) + "=" + f.name);
            writeconfig("tiny", lines);
            ASSERT_TRUE(load("tiny").ok);
            ASSERT_NE(*k.image, nullptr);
            TTF_CloseFont(font);
            font = nullptr;

            Load l = loadwith(k.key, f.name);
            EXPECT_FALSE(l.ok);
            std::string path = std::string(dir) + f.name;
            EXPECT_TRUE(has(l.out, "File to load:" + path + "\n" + k.failure + "\n")) << l.out;
            EXPECT_TRUE(has(l.out, "Counts didn't match\n"));
            EXPECT_EQ(*k.image, nullptr);
        }
    }
}

// A diagonal line path (c, d) is only opened to see that it opens, and a
// directory opens for reading: the line passes and the skin loads.  The
// image is loaded only when a diagonal is drawn; there load_image finds no
// image in the directory and gives null, which the drawing blits as nothing.
TEST_F(BadFiles, DiagonalNamingADirectoryLoadsButDrawsNothing)
{
    mkdir("skins/tiny/folder.png", 0755);
    struct {
        char key;
        std::string *path;
    } diagonals[] = {{'c', &diag1}, {'d', &diag2}};
    for (auto &d : diagonals) {
        SCOPED_TRACE(std::string(1, d.key));
        Load l = loadwith(d.key, "folder.png");
        EXPECT_TRUE(l.ok) << l.out;
        EXPECT_EQ(*d.path, "skins/tiny/folder.png");
        TTF_CloseFont(font);
        font = nullptr;

        testing::internal::CaptureStdout();
        SDL_Surface *image = load_image(d.path->c_str());
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "File to load:skins/tiny/folder.png\n");
        EXPECT_EQ(image, nullptr);
        apply_surface(0, 0, image, screen, nullptr);
    }
}

// ---------------------------------------------------------------- fonts

// Only opening is tested while the file is read, so each of these passes its
// line; at the end the font will not open and quib.ttf at 18 points stands
// in, a font that draws.
TEST_F(BadFiles, BrokenFontFallsBackToQuib)
{
    std::string quib = slurp("quib.ttf");
    struct {
        const char *name;
        std::string bytes;
        bool directory;
    } fonts[] = {
        {"empty.ttf", "", false},
        {"head.ttf", quib.substr(0, 12), false},  // the table count, no tables
        {"short.ttf", quib.substr(0, 4096), false},
        {"garbage.ttf", garbage(2048), false},
        {"folder.ttf", "", true},
    };
    const int quibheight = fontheight("quib.ttf", 18);
    ASSERT_GT(quibheight, 0);
    for (auto &f : fonts) {
        SCOPED_TRACE(f.name);
        std::string path = std::string(dir) + f.name;
        if (f.directory)
            mkdir(path.c_str(), 0755);
        else
            writefile(path, f.bytes);
        Load l = loadwith('y', f.name);
        EXPECT_TRUE(l.ok) << l.out;
        EXPECT_TRUE(has(l.out, "so Font file is:" + path + "\n"));
        EXPECT_TRUE(has(l.out, "Trying to open font:" + path + "\nAt size:12\n"
                               "In the Default font part, opps\n"))
            << l.out;
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(TTF_FontHeight(font), quibheight);
        SDL_Color white = {255, 255, 255, 0};
        SDL_Surface *text = TTF_RenderText_Solid(font, "0123456789", white);
        EXPECT_NE(text, nullptr);
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
        font = nullptr;
    }
}

// The size is handed to the font library as read, 0 and 999 included.  The
// library makes a font of a pixel or two at 0 points rather than refusing
// it, so no fall-back happens; at either end the font still draws the score
// figures.
TEST_F(BadFiles, ExtremeFontSizes)
{
    for (const char *size : {"000", "001", "999"}) {
        SCOPED_TRACE(size);
        Load l = loadwith('z', size);
        EXPECT_TRUE(l.ok) << l.out;
        EXPECT_TRUE(has(l.out, std::string("At size:") + std::to_string(atoi(size)) + "\n"));
        ASSERT_NE(font, nullptr);
        if (!has(l.out, "In the Default font part, opps\n")) {
            EXPECT_EQ(TTF_FontHeight(font), fontheight("skins/tiny/font.ttf", atoi(size)));
        }
        SDL_Color white = {255, 255, 255, 0};
        SDL_Surface *text = TTF_RenderText_Solid(font, "0123456789", white);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->w, 0);
        apply_surface(0, 0, text, screen, nullptr);
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
        font = nullptr;
    }
}

// ---------------------------------------------------------------- names

// A file name is the rest of the line, byte for byte: spaces, bytes above
// 127 and '=' are part of it, and a name that differs from the file on disk
// by a trailing space is another file.
TEST_F(BadFiles, OddFileNames)
{
    const std::string bmp = slurp("skins/tiny/bg.bmp");
    const std::string ttf = slurp("skins/tiny/font.ttf");
    writefile("skins/tiny/back ground.bmp", bmp);
    writefile("skins/tiny/\xe9t\xe9\xff.bmp", bmp);
    writefile("skins/tiny/bg=1.bmp", bmp);
    writefile("skins/tiny/my font=1.ttf", ttf);
    writefile("skins/tiny/\t.bmp", bmp);
    writefile("skins/tiny/100%s%n.ttf", ttf);
    struct {
        char key;
        const char *value;
        bool ok;
    } cases[] = {
        {'a', "back ground.bmp", true},
        {'a', "\xe9t\xe9\xff.bmp", true},
        {'a', "bg=1.bmp", true},
        {'a', "\t.bmp", true},
        {'a', "bg.bmp ", false},
        {'a', " bg.bmp", false},
        {'c', "back ground.bmp", true},
        {'c', "bg.bmp ", false},
        {'y', "my font=1.ttf", true},
        {'y', "100%s%n.ttf", true},
        {'y', "\xe9t\xe9\xff.bmp", true},  // opens; not a font
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + "=" + c.value);
        Load l = loadwith(c.key, c.value);
        EXPECT_EQ(l.ok, c.ok) << l.out;
        if (c.key == 'a') {
            EXPECT_EQ(background != nullptr, c.ok);
        }
        if (c.key == 'y' && c.ok) {
            EXPECT_TRUE(has(l.out, std::string("Trying to open font:skins/tiny/") + c.value + "\n"));
        }
        if (font) {
            TTF_CloseFont(font);
            font = nullptr;
        }
    }
}

// A font line after 25 accepted lines may fail without failing the load;
// its path is then opened all the same, and falls back to quib.ttf.  A '%'
// in that path must not reach a printf-style format: SDL_ttf 2.0.11's
// TTF_OpenFont passes its "Couldn't open PATH" message to SDL_SetError as
// the format.  Run in a child, so that a crash fails this test alone.
TEST_F(BadFiles, MissingFontWithPercentInItsNameFallsBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<std::string> file = lines;
    file.push_back("y=%s%s%s%s%n.ttf");
    writeconfig("tiny", file);
    const int quibheight = fontheight("quib.ttf", 18);
    EXPECT_EXIT(
        {
            Load l = load("tiny");
            bool fellback = l.ok && has(l.out, "Unable to load desired font line\n") &&
                            has(l.out, "In the Default font part, opps\n") && font &&
                            TTF_FontHeight(font) == quibheight;
            exit(fellback ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- pipes

// A named pipe in place of a file opens for reading only when something
// writes to it: the check of a path line, and the image and font loads,
// would wait for a writer for ever.  The load runs in a child process with
// an alarm as a guard, so that a hang fails the test instead of holding the
// suite; the alarm is no measure of speed.
TEST_F(BadFiles, NamedPipeDoesNotHangTheLoad)
{
    mkfifo("skins/tiny/pipe.png", 0644);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (char key : {'a', 'c', 'y'}) {
        SCOPED_TRACE(std::string(1, key));
        writeconfig("tiny", withvalue(lines, key, "pipe.png"));
        EXPECT_EXIT(
            {
                alarm(60);
                loadskin("tiny");
                exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
    // The configuration file itself.
    mkdir("skins/piped", 0755);
    mkfifo("skins/piped/config.txt", 0644);
    EXPECT_EXIT(
        {
            alarm(60);
            exit(loadskin("piped") ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
