// The skin loader: the tiny skin end to end, every line that can fail, the
// count that decides the result, the field readers, odd files and the font
// fall-back.
#include "skin/skin.h"

#include "render/render.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int count(const std::string &out, const std::string &text)
{
    int n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        n++;
    return n;
}

void writeraw(const std::string &name, const std::string &text)
{
    writefile("skins/" + name + "/config.txt", text);
}

std::string joined(const std::vector<std::string> &lines, const std::string &end)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

// The value of the tiny skin's line for key.
std::string valueof(const std::vector<std::string> &lines, char key)
{
    for (const std::string &line : lines)
        if (line[0] == key)
            return line.substr(line.find('=') + 1);
    ADD_FAILURE() << "no line for " << key;
    return "";
}

std::vector<std::string> without(std::vector<std::string> lines, char key)
{
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if ((*it)[0] == key) {
            lines.erase(it);
            break;
        }
    return lines;
}

int fontheight(const char *path, int size)
{
    TTF_Font *f = TTF_OpenFont(path, size);
    if (!f)
        return -1;
    int h = TTF_FontHeight(f);
    TTF_CloseFont(f);
    return h;
}

void expectrect(const SDL_Rect &r, int x, int y, int w, int h, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

const std::map<char, std::string> failuremessage = {
    {'a', "Couldn't load the main image\n"},
    {'b', "Couldn't load the ox image\n"},
    {'c', "Unable to load Diagonal line\n"},
    {'d', "Unable to find diagonal files\n"},
    {'e', "Alpha colour line is bad\n"},
    {'f', "Text colour line is a bad length\n"},
    {'g', "X Score block coords line, wrong length\n"},
    {'h', "O Score block coords line, wrong length\n"},
    {'i', "Draw Score block coords line, wrong length\n"},
    {'j', "X Score position coords line, wrong length\n"},
    {'k', "Y Score position coords line, wrong length\n"},
    {'l', "Draw Score position coords line, wrong length\n"},
    {'m', "X sprite coords line, wrong length\n"},
    {'n', "Y sprite coords line, wrong length\n"},
    {'o', "Square coords line, wrong length\n"},
    {'p', "Square size line, wrong length\n"},
    {'r', "BG colour line is a bad length\n"},
    {'s', "Couldn't load the player text image\n"},
    {'t', "Player select line is a bad length\n"},
    {'u', "Player text position line is a bad length\n"},
    {'v', "Player bg colour line is a bad length\n"},
    {'w', "Couldn't load the horizontal line image\n"},
    {'x', "Couldn't load the vertical line image\n"},
    {'y', "Unable to load desired font line\n"},
    {'z', "font size line is a bad length\n"},
};

class SkinTest : public testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        lines = tinyskin("tiny");
    }
    std::vector<std::string> lines;
};

// ---------------------------------------------------------------- main path

TEST_F(SkinTest, TinySkinFillsEveryVariable)
{
    Load l = load("tiny");
    ASSERT_TRUE(l.ok) << l.out;

    EXPECT_EQ(ared, 255); EXPECT_EQ(agreen, 0); EXPECT_EQ(ablue, 255);
    EXPECT_EQ(tred, 255); EXPECT_EQ(tgreen, 255); EXPECT_EQ(tblue, 255);
    EXPECT_EQ(bred, 0); EXPECT_EQ(bgreen, 0); EXPECT_EQ(bblue, 128);
    EXPECT_EQ(pred, 0); EXPECT_EQ(pgreen, 128); EXPECT_EQ(pblue, 0);

    expectrect(xscoreblock, 10, 200, 40, 20, "xscoreblock");
    expectrect(oscoreblock, 60, 200, 40, 20, "oscoreblock");
    expectrect(drawscoreblock, 110, 200, 40, 20, "drawscoreblock");
    // Positions take their size from the matching block.
    expectrect(xscorepos, 10, 200, 40, 20, "xscorepos");
    expectrect(oscorepos, 60, 200, 40, 20, "oscorepos");
    expectrect(drawscorepos, 110, 200, 40, 20, "drawscorepos");

    expectrect(clip[0], 0, 0, 20, 20, "clip[0]");
    expectrect(clip[1], 20, 0, 20, 20, "clip[1]");

    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE("square " + std::to_string(i));
        EXPECT_EQ(squares[i].x, 100 + 40 * (i % 3));
        EXPECT_EQ(squares[i].y, 40 + 40 * (i / 3));
        EXPECT_EQ(squares[i].w, i == 0 ? 30 : 0);
        EXPECT_EQ(squares[i].h, i == 0 ? 30 : 0);
    }

    expectrect(playerclip[0], 0, 0, 60, 15, "playerclip[0]");
    expectrect(playerclip[1], 0, 15, 60, 15, "playerclip[1]");
    expectrect(playerclip[2], 0, 30, 60, 15, "playerclip[2]");
    // The slots take the label size.
    expectrect(playerclip[3], 10, 10, 60, 15, "playerclip[3]");
    expectrect(playerclip[4], 250, 10, 60, 15, "playerclip[4]");

    EXPECT_EQ(diag1, "skins/tiny/diag1.bmp");
    EXPECT_EQ(diag2, "skins/tiny/diag2.bmp");

    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->w, 320); EXPECT_EQ(background->h, 240);
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->w, 40); EXPECT_EQ(sprites->h, 20);
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->w, 60); EXPECT_EQ(players->h, 45);
    ASSERT_NE(horzline, nullptr);
    EXPECT_EQ(horzline->w, 120); EXPECT_EQ(horzline->h, 4);
    ASSERT_NE(vertline, nullptr);
    EXPECT_EQ(vertline->w, 4); EXPECT_EQ(vertline->h, 120);

    ASSERT_NE(font, nullptr);
    EXPECT_EQ(TTF_FontHeight(font), fontheight("quib.ttf", 12));
}

TEST_F(SkinTest, TinySkinPrintsItsProgress)
{
    Load l = load("tiny");
    ASSERT_TRUE(l.ok);
    const char *expected[] = {
        "ENTERED loadskin\nSkin name:tiny\nNow making string\n"
        "So full path is:skins/tiny/config.txt\nWe opened the file!\n"
        "Just read in:e alpha=FF,00,FF\n'=' is at position:7\nValue of the config is:FF,00,FF\n\n",
        "Just read in:a background=bg.bmp\n'=' is at position:12\nValue of the config is:bg.bmp\n"
        "so main file is:skins/tiny/bg.bmp\nFile to load:skins/tiny/bg.bmp\nloadedImage was not NULL\n"
        "Alpha Cols- R:255, G:0, B:255\n\n",
        "so ox file is:skins/tiny/sprites.bmp\nFile to load:skins/tiny/sprites.bmp\n",
        "Value of the config is:diag1.bmp\nso diag1 file is:skins/tiny/diag1.bmp\n\n",
        "so diag2 file is:skins/tiny/diag2.bmp\n\n",
        "Value of the config is:players.bmp\nFile to load:skins/tiny/players.bmp\n",
        "Value of the config is:font.ttf\nso Font file is:skins/tiny/font.ttf\n\n",
        // The final line feed yields one more, empty line.
        "Value of the config is:012\n\nJust read in:\n'=' is at position:-1\n"
        "totalcnt=25 cnt=25\n\nCounts matched\n"
        "Trying to open font:skins/tiny/font.ttf\nAt size:12\n",
    };
    for (const char *text : expected)
        EXPECT_TRUE(has(l.out, text)) << "missing:\n" << text << "\nin:\n" << l.out;
    EXPECT_EQ(count(l.out, "Just read in:"), 26);
    EXPECT_FALSE(has(l.out, "opps"));
    // The font line closes the output.
    EXPECT_EQ(l.out.substr(l.out.size() - 11), "At size:12\n");
}

// ---------------------------------------------------------------- failing lines

struct BadLine {
    const char *name;
    char key;
    std::string value;  // "" for the tiny skin's value one character short, "+" one too long, "-" empty
};

void PrintTo(const BadLine &c, std::ostream *os) { *os << c.name; }

class SkinBadLine : public SkinTest, public testing::WithParamInterface<BadLine> {};

// The bad line comes first, so that the reading must stop right after it.
TEST_P(SkinBadLine, PrintsItsMessageAndStopsReading)
{
    const BadLine &c = GetParam();
    std::string value = c.value;
    if (value.empty()) {
        value = valueof(lines, c.key);
        value.pop_back();
    } else if (value == "+") {
        value = valueof(lines, c.key) + "0";
    } else if (value == "-") {
        value.clear();
    }
    std::string line = std::string(1, c.key) + " setting=" + value;
    std::vector<std::string> file = lines;
    file.insert(file.begin(), line);
    writeconfig("tiny", file);

    Load l = load("tiny");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "Just read in:" + line + "\n")) << l.out;
    EXPECT_TRUE(has(l.out, failuremessage.at(c.key) +
                               "\ntotalcnt=25 cnt=0\n\nCounts didn't match\n"))
        << l.out;
    EXPECT_EQ(count(l.out, "Just read in:"), 1) << l.out;
    EXPECT_EQ(count(l.out, failuremessage.at(c.key)), 1);
    EXPECT_FALSE(has(l.out, "Trying to open font"));
    if (c.key == 'c') {
        EXPECT_EQ(diag1, "skins/tiny/" + value);
    } else if (c.key == 'd') {
        EXPECT_EQ(diag2, "skins/tiny/" + value);
    }
}

const BadLine badlines[] = {
    {"a_missing", 'a', "missing.bmp"},
    {"a_noimage", 'a', "config.txt"},
    {"b_missing", 'b', "missing.bmp"},
    {"c_missing", 'c', "missing.bmp"},
    {"d_missing", 'd', "missing.bmp"},
    {"e_short", 'e', ""}, {"e_long", 'e', "+"},
    {"f_short", 'f', ""}, {"f_long", 'f', "+"},
    {"g_short", 'g', ""}, {"g_long", 'g', "+"},
    {"h_short", 'h', ""}, {"h_long", 'h', "+"},
    {"i_short", 'i', ""}, {"i_long", 'i', "+"},
    {"j_short", 'j', ""}, {"j_long", 'j', "+"},
    {"k_short", 'k', ""}, {"k_long", 'k', "+"},
    {"l_short", 'l', ""}, {"l_long", 'l', "+"},
    {"m_short", 'm', ""}, {"m_long", 'm', "+"},
    {"n_short", 'n', ""}, {"n_long", 'n', "+"},
    {"o_short", 'o', ""}, {"o_long", 'o', "+"},
    {"p_short", 'p', ""}, {"p_long", 'p', "+"},
    {"r_short", 'r', ""}, {"r_long", 'r', "+"},
    {"s_missing", 's', "missing.bmp"},
    {"t_short", 't', ""}, {"t_long", 't', "+"},
    {"u_short", 'u', ""}, {"u_long", 'u', "+"},
    {"v_short", 'v', ""}, {"v_long", 'v', "+"},
    {"w_missing", 'w', "missing.bmp"},
    {"x_missing", 'x', "missing.bmp"},
    {"y_missing", 'y', "missing.ttf"},
    {"z_short", 'z', ""}, {"z_long", 'z', "+"},
    // Names that must not reach a printf-style format anywhere.
    {"a_percent", 'a', "%s%s%n%s.bmp"},
    {"c_percent", 'c', "%s%s%n%s.bmp"},
    {"y_percent", 'y', "%s%s%n%s.ttf"},
    // Only the length of a fixed value is tested, so an empty one fails too.
    {"e_empty", 'e', "-"},
};

INSTANTIATE_TEST_SUITE_P(EveryKey, SkinBadLine, testing::ValuesIn(badlines),
                         [](const testing::TestParamInfo<BadLine> &i) { return std::string(i.param.name); });

TEST_F(SkinTest, FailedPathLineKeepsItsPath)
{
    writeconfig("tiny", {"c=missing.png"});
    Load l = load("tiny");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "so diag1 file is:skins/tiny/missing.png\nUnable to load Diagonal line\n"));
    EXPECT_EQ(diag1, "skins/tiny/missing.png");
}

TEST_F(SkinTest, LinesBeforeTheFailureStayWritten)
{
    writeconfig("tiny", {"f=01,02,03", "g=001,002,003,004", "s=missing.bmp", "r=0A,0B,0C"});
    Load l = load("tiny");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "totalcnt=25 cnt=2\n\nCounts didn't match\n")) << l.out;
    EXPECT_EQ(tred, 1); EXPECT_EQ(tgreen, 2); EXPECT_EQ(tblue, 3);
    expectrect(xscoreblock, 1, 2, 3, 4, "xscoreblock");
    EXPECT_EQ(bred, 0);  // after the failure: never read
    // Sizes are derived only on success.
    EXPECT_EQ(xscorepos.w, 0);
}

// ---------------------------------------------------------------- the count

TEST_F(SkinTest, FailureAfterTwentyFiveGoodLinesStillSucceeds)
{
    std::vector<std::string> file = lines;
    file.push_back("a=missing.bmp");
    file.push_back("f=01,01,01");
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(has(l.out, "Couldn't load the main image\n\ntotalcnt=25 cnt=25\n\nCounts matched\n")) << l.out;
    // The failed image line stored its null, and the line after it was never read.
    EXPECT_EQ(background, nullptr);
    EXPECT_FALSE(has(l.out, "f=01,01,01"));
    EXPECT_EQ(tred, 255);
    EXPECT_NE(font, nullptr);
}

TEST_F(SkinTest, RepeatedKeyCountsAgain)
{
    std::vector<std::string> file = lines;
    file.push_back("f=01,02,03");
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "totalcnt=25 cnt=26\n\nCounts didn't match\n")) << l.out;
    EXPECT_EQ(tred, 1);  // processed again
    EXPECT_FALSE(has(l.out, "Trying to open font"));
}

TEST_F(SkinTest, RepeatedKeyMakesUpForAMissingOne)
{
    ASSERT_TRUE(load("tiny").ok);

    std::vector<std::string> file = without(lines, 'r');
    file.push_back("f=01,02,03");
    file[0] = "e=00,00,00";
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_TRUE(has(l.out, "totalcnt=25 cnt=25\n\nCounts matched\n"));
    EXPECT_EQ(ared, 0);
    EXPECT_EQ(tred, 1);
    // The background colour comes from the first load.
    EXPECT_EQ(bred, 0); EXPECT_EQ(bgreen, 0); EXPECT_EQ(bblue, 128);
}

TEST_F(SkinTest, FontSizeMissingThroughARepeatedKeyStillLoads)
{
    std::vector<std::string> file = without(lines, 'z');
    file.push_back("y=font.ttf");
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_NE(font, nullptr);
}

TEST_F(SkinTest, EmptyFileReportsOneEmptyLine)
{
    writeraw("tiny", "");
    Load l = load("tiny");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "We opened the file!\nJust read in:\n'=' is at position:-1\n"
                           "totalcnt=25 cnt=0\n\nCounts didn't match\n"))
        << l.out;
}

struct OtherLine {
    std::string line;
    int position;
};

// Lines that are no setting are reported and then neither processed nor counted.
TEST_F(SkinTest, LinesWithoutAKeyAreReportedNotCounted)
{
    const OtherLine others[] = {
        {"q=anything", 1},
        {"A=bg.png", 1},
        {"; comment=x", 9},
        {"=x", 0},
        {"7=x", 1},
        {" a=other.bmp", 2},
        {"no equals sign here", -1},
        {"", -1},
    };
    std::vector<std::string> file;
    for (const OtherLine &o : others)
        file.push_back(o.line);
    file.insert(file.end(), lines.begin(), lines.end());
    writeconfig("tiny", file);

    Load l = load("tiny");
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_TRUE(has(l.out, "totalcnt=25 cnt=25\n"));
    for (const OtherLine &o : others) {
        SCOPED_TRACE(o.line);
        std::string report = "Just read in:" + o.line + "\n'=' is at position:" + std::to_string(o.position) + "\n";
        if (o.position >= 0)
            report += "Value of the config is:" + o.line.substr(o.position + 1) + "\n\n";
        report += "Just read in:";
        EXPECT_TRUE(has(l.out, report)) << l.out;
    }
    EXPECT_FALSE(has(l.out, "File to load:skins/tiny/bg.png"));
    EXPECT_FALSE(has(l.out, "File to load:skins/tiny/other.bmp"));
}

// ---------------------------------------------------------------- fields

TEST(SkinFields, Hex2Int)
{
    struct Case { char high, low; int expected; };
    const Case cases[] = {
        {'0', '0', 0}, {'F', 'F', 255}, {'8', '0', 128}, {'0', 'A', 10}, {'A', '0', 160},
        {'7', 'F', 127}, {'1', '9', 25},
        // Lower case is no hexadecimal digit here.
        {'f', 'f', 0}, {'a', '1', 1},
        {'G', '1', 1}, {' ', 'F', 15}, {'-', '2', 2}, {'\0', '5', 5}, {'C', '\0', 192},
        {'\xff', '\x80', 0}, {'\r', '\n', 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex2int(c.high, c.low), c.expected) << "'" << c.high << c.low << "'";
}

TEST(SkinFields, Str2Int)
{
    struct Case { const char *digits; int expected; };
    const Case cases[] = {
        {"000", 0}, {"007", 7}, {"999", 999}, {"120", 120}, {"305", 305},
        {" 42", 42}, {"42 ", 420}, {"4 2", 402},
        {"a1b", 10}, {"-12", 12}, {"+99", 99}, {"\xff\x80" "1", 1}, {"\r\r\r", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str2int(c.digits[0], c.digits[1], c.digits[2]), c.expected) << "'" << c.digits << "'";
    EXPECT_EQ(str2int('\0', '\0', '3'), 3);
}

// Whole lines through the loader: the key text, the separators and odd digits.
TEST_F(SkinTest, ValuesAreReadAtFixedPositions)
{
    std::string ninepairs = "000,000";
    for (int i = 1; i < 9; i++)
        ninepairs += ",000,000";
    ASSERT_EQ(ninepairs.size(), 71u);
    std::vector<std::string> file = {
        "g any text at all=010x200y040z030",
        "f=FF,80,00",
        "e alpha colour=ff,00,ff",
        "j= 42,42 ",
        "o=" + ninepairs,
        "p=040,040",
        "t=001,002,003,004,005,006,007,008",
    };
    writeconfig("tiny", file);
    load("tiny");
    expectrect(xscoreblock, 10, 200, 40, 30, "xscoreblock");
    EXPECT_EQ(tred, 255); EXPECT_EQ(tgreen, 128); EXPECT_EQ(tblue, 0);
    EXPECT_EQ(ared, 0); EXPECT_EQ(agreen, 0); EXPECT_EQ(ablue, 0);
    EXPECT_EQ(xscorepos.x, 42);
    EXPECT_EQ(xscorepos.y, 420);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(squares[i].x, 0);
        EXPECT_EQ(squares[i].y, 0);
    }
    EXPECT_EQ(squares[0].w, 40); EXPECT_EQ(squares[0].h, 40);
    EXPECT_EQ(squares[1].w, 0); EXPECT_EQ(squares[8].h, 0);
    expectrect(playerclip[0], 3, 4, 1, 2, "label 0");
    expectrect(playerclip[1], 5, 6, 1, 2, "label 1");
    expectrect(playerclip[2], 7, 8, 1, 2, "label 2");
}

TEST_F(SkinTest, FileNameMayHoldEqualsSigns)
{
    solidimage("skins/tiny/bg=1.bmp", 16, 8, 0, 255, 0);
    writeconfig("tiny", {"a=bg=1.bmp"});
    Load l = load("tiny");
    EXPECT_TRUE(has(l.out, "so main file is:skins/tiny/bg=1.bmp\n")) << l.out;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->w, 16);
}

// ---------------------------------------------------------------- names and files

TEST_F(SkinTest, NameOf237CharactersIsTheLongestAccepted)
{
    std::string name237(237, 'n');
    tinyskin(name237);
    Load l = load(name237);
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_TRUE(has(l.out, "So full path is:skins/" + name237 + "/config.txt\n"));
}

TEST_F(SkinTest, NameOf238CharactersOpensNothing)
{
    std::string name238(238, 'n');
    tinyskin(name238);
    Load l = load(name238);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.out, "ENTERED loadskin\nSkin name:" + name238 + "\nSkin and path to long for variable\n");
    EXPECT_EQ(background, nullptr);
    EXPECT_EQ(ared, 0);
}

// The names a skin may have, as the loader and the game's list of skins
// take them: what the skin tool holds a new skin's name to.
TEST(SkinNames, WhatASkinMayBeCalled)
{
    struct Case {
        std::string name;
        const char *problem;  // a part of the reason, or "" for a good name
    } cases[] = {
        {"mine", ""},
        {"-odd", ""},
        {"with space", ""},
        {std::string(237, 'n'), ""},
        {std::string(238, 'n'), "at most 237 characters"},
        {"", "cannot be empty"},
        {".hidden", "hidden folder"},
        {"..", "hidden folder"},
        {"a/b", "holds no '/'"},
        {std::string("a\0b", 3), "NUL"},
    };
    for (const Case &c : cases) {
        std::string problem = skinnameproblem(c.name);
        if (c.problem[0] == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
    EXPECT_TRUE(hiddenskinname("."));
    EXPECT_FALSE(hiddenskinname("a.b"));
}

TEST_F(SkinTest, MissingConfiguration)
{
    Load l = load("nosuch");
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.out,
              "ENTERED loadskin\nSkin name:nosuch\nNow making string\n"
              "So full path is:skins/nosuch/config.txt\n"
              "Unable to open 'skins/nosuch/config.txt'\n");
}

// A configuration that opens but cannot be read must not be read forever.
TEST_F(SkinTest, UnreadableConfigurationEndsTheReading)
{
    mkdir("skins/folder", 0755);
    mkdir("skins/folder/config.txt", 0755);
    Load l = load("folder");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "We opened the file!\nJust read in:\n'=' is at position:-1\n"
                           "totalcnt=25 cnt=0\n\nCounts didn't match\n"))
        << l.out.substr(0, 400);
}

// A config.txt longer than any skin's, or one that never ends, is read no
// further than the bound and refused whatever its lines held; one within
// the bound still loads.
TEST_F(SkinTest, ConfigurationLongerThanAnySkinIsRefused)
{
    std::string good;
    for (const std::string &line : lines)
        good += line + "\n";
    struct Case {
        const char *name;
        std::string text;  // config.txt, or empty for a link to a file that never ends
        bool loads;
    };
    const Case cases[] = {
#ifndef NOUGHTS_EMULATED
        // Under qemu-user /proc/self/pagemap is the emulator's own, and a
        // read of it may end early.
        {"never ends", "", false},
#endif
        {"one byte too long", good + std::string(longestconfig - good.size() + 1, '#'), false},
        {"as long as allowed", good + std::string(longestconfig - good.size(), '#'), true},
        {"too many lines", good + std::string(size_t(mostconfiglines), '\n'), false},
    };
    const std::string refused = "config.txt goes on past 4194304 bytes or 200000 lines, more than a skin has: "
                                "not read further\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unlink("skins/tiny/config.txt");
        if (c.text.empty())
            ASSERT_EQ(symlink("/proc/self/pagemap", "skins/tiny/config.txt"), 0);
        else
            writefile("skins/tiny/config.txt", c.text);
        Load l = load("tiny");
        EXPECT_EQ(l.ok, c.loads);
        EXPECT_EQ(has(l.out, refused), !c.loads);
    }
}

// A font file that never ends is not handed to FreeType, which would read
// it until memory ran out: the last-resort font stands in.
TEST_F(SkinTest, FontFileThatNeverEndsFallsBack)
{
    unlink("skins/tiny/font.ttf");
    ASSERT_EQ(symlink("/proc/self/pagemap", "skins/tiny/font.ttf"), 0);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(has(l.out, "In the Default font part, opps\n")) << l.out.substr(l.out.size() - 300);
}

// With CRLF line ends every value carries a carriage return, so each line
// fails: fixed values by their length, files by their name.
TEST_F(SkinTest, CrLfLineEndsFailEveryKey)
{
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        writeraw("tiny", line + "\r\n" + joined(lines, "\r\n"));
        Load l = load("tiny");
        EXPECT_FALSE(l.ok);
        EXPECT_TRUE(has(l.out, failuremessage.at(line[0]) + "\ntotalcnt=25 cnt=0\n")) << l.out;
    }
}

TEST_F(SkinTest, CrLfFileNameKeepsItsCarriageReturn)
{
    writeraw("tiny", "c=diag1.bmp\r\n");
    load("tiny");
    EXPECT_EQ(diag1, "skins/tiny/diag1.bmp\r");
}

TEST_F(SkinTest, LastLineWithoutLineFeedIsRead)
{
    std::string text = joined(lines, "\n");
    text.pop_back();
    writeraw("tiny", text);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_TRUE(has(l.out, "Just read in:z font size=012\n'=' is at position:11\n"
                           "Value of the config is:012\n\ntotalcnt=25 cnt=25\n"))
        << l.out;
    EXPECT_EQ(count(l.out, "Just read in:"), 25);
}

// Overlong lines and values are reported whole and fail cleanly.
TEST_F(SkinTest, LongLinesDoNotOverrun)
{
    struct Case { std::string line; char fails; };
    const Case cases[] = {
        {"a=" + std::string(100000, 'x'), 'a'},
        {"c=" + std::string(10000, 'y'), 'c'},
        {"c=" + std::string(100, 'd') + "/" + std::string(300, 'e'), 'c'},
        {"y=" + std::string(10000, 'y'), 'y'},
        {"e=" + std::string(100000, 'F'), 'e'},
        {"o=" + std::string(100000, '9'), 'o'},
        {"q" + std::string(100000, '=') , 0},
        {std::string(100000, 'k'), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20));
        writeraw("tiny", c.line + "\n");
        Load l = load("tiny");
        EXPECT_FALSE(l.ok);
        EXPECT_TRUE(has(l.out, "Just read in:" + c.line + "\n"));
        if (c.fails) {
            EXPECT_TRUE(has(l.out, failuremessage.at(c.fails)));
        }
        EXPECT_TRUE(has(l.out, "totalcnt=25 cnt=0\n"));
    }
    EXPECT_EQ(diag1, "skins/tiny/" + std::string(100, 'd') + "/" + std::string(300, 'e'));
}

// ---------------------------------------------------------------- images

// An image with a black half and a magenta half, blitted over green: the
// keyed half lets the green through.
struct KeyOrder {
    const char *name;
    const char *alphaline;
    bool alphafirst;
    bool blackshows;
    bool magentashows;
};

void PrintTo(const KeyOrder &c, std::ostream *os) { *os << c.name; }

class SkinKeyOrder : public SkinTest, public testing::WithParamInterface<KeyOrder> {};

TEST_P(SkinKeyOrder, ImageTakesTheAlphaColourInForceWhenRead)
{
    const KeyOrder &c = GetParam();
    solidimage("skins/tiny/key.bmp", 20, 10, 0, 0, 0);
    paintimage("skins/tiny/key.bmp", {10, 0, 10, 10}, 255, 0, 255);
    std::vector<std::string> file = without(without(lines, 'e'), 'w');
    std::vector<std::string> head = {c.alphaline, "w=key.bmp"};
    if (!c.alphafirst)
        std::swap(head[0], head[1]);
    file.insert(file.begin(), head.begin(), head.end());
    writeconfig("tiny", file);
    ASSERT_TRUE(load("tiny").ok);
    ASSERT_NE(horzline, nullptr);

    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 200, 0));
    apply_surface(0, 0, horzline, screen, nullptr);
    SDL_Color black = pixel(screen, 5, 5), magenta = pixel(screen, 15, 5);
    EXPECT_TRUE(c.blackshows ? samecolour(black, 0, 0, 0) : samecolour(black, 0, 200, 0));
    EXPECT_TRUE(c.magentashows ? samecolour(magenta, 255, 0, 255) : samecolour(magenta, 0, 200, 0));
}

const KeyOrder keyorders[] = {
    // Before the alpha line on a first load the key is black.
    {"image_first", "e=FF,00,FF", false, false, true},
    {"alpha_first", "e=FF,00,FF", true, true, false},
    {"lower_case_alpha_is_black", "e=ff,00,ff", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Order, SkinKeyOrder, testing::ValuesIn(keyorders),
                         [](const testing::TestParamInfo<KeyOrder> &i) { return std::string(i.param.name); });

TEST_F(SkinTest, ImageBeforeAlphaLineTakesTheEarlierLoadsKey)
{
    ASSERT_TRUE(load("tiny").ok);  // leaves the alpha colour magenta
    solidimage("skins/tiny/key.bmp", 20, 10, 0, 0, 0);
    paintimage("skins/tiny/key.bmp", {10, 0, 10, 10}, 255, 0, 255);
    writeconfig("tiny", {"w=key.bmp", "e=00,00,00"});
    load("tiny");
    ASSERT_NE(horzline, nullptr);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 200, 0));
    apply_surface(0, 0, horzline, screen, nullptr);
    EXPECT_TRUE(samecolour(pixel(screen, 5, 5), 0, 0, 0));
    EXPECT_TRUE(samecolour(pixel(screen, 15, 5), 0, 200, 0));
}

// A surface that an image variable holds is released when a line replaces it.
TEST_F(SkinTest, ReplacedImageIsReleased)
{
    SDL_Surface *held = SDL_CreateRGBSurface(0, 4, 4, 16, 0, 0, 0, 0);
    held->refcount++;  // our own reference keeps it alive to look at
    background = held;
    ASSERT_TRUE(load("tiny").ok);
    EXPECT_EQ(held->refcount, 1);
    EXPECT_NE(background, held);
    SDL_FreeSurface(held);
}

TEST_F(SkinTest, RepeatedImageKeyKeepsTheLastImage)
{
    solidimage("skins/tiny/other.bmp", 320, 240, 0, 0, 200);
    std::vector<std::string> file = without(lines, 'b');
    file.push_back("a=other.bmp");
    writeconfig("tiny", file);
    for (int round = 0; round < 20; round++) {
        Load l = load("tiny");
        ASSERT_TRUE(l.ok) << l.out;
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(samecolour(pixel(background, 1, 1), 0, 0, 200));
    }
}

// ---------------------------------------------------------------- font

TEST_F(SkinTest, FileThatIsNoFontFallsBackToQuib)
{
    std::vector<std::string> file = without(lines, 'y');
    file.push_back("y=bg.bmp");
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok) << l.out;
    EXPECT_TRUE(has(l.out, "Trying to open font:skins/tiny/bg.bmp\nAt size:12\n"
                           "In the Default font part, opps\n"))
        << l.out;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(TTF_FontHeight(font), fontheight("quib.ttf", 18));
}

// A failing font line after 25 good ones still names the font to open.
TEST_F(SkinTest, MissingFontWithPercentInItsNameFallsBack)
{
    std::vector<std::string> file = lines;
    file.push_back("y=%s%s%s%s%n.ttf");
    writeconfig("tiny", file);
    Load l = load("tiny");
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(has(l.out, "Unable to load desired font line\n\ntotalcnt=25 cnt=25\n\nCounts matched\n"
                           "Trying to open font:skins/tiny/%s%s%s%s%n.ttf\nAt size:12\n"
                           "In the Default font part, opps\n"))
        << l.out;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(TTF_FontHeight(font), fontheight("quib.ttf", 18));
}

TEST_F(SkinTest, NoFontAtAllEndsTheProgram)
{
    std::vector<std::string> file = without(lines, 'y');
    file.push_back("y=bg.bmp");
    writeconfig("tiny", file);
    unlink("quib.ttf");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Let the matcher see stdout.
            dup2(2, 1);
            loadskin("tiny");
        },
        testing::ExitedWithCode(1), "In the Default font part, opps\nUnable to load a font at all\n");
}

} // namespace
