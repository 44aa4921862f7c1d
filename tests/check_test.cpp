// noughts-skin check, run as its users run it: the mistakes skin authors
// make, each with its location and exit status; the summary and --strict;
// files that are no config at all; and the verdict "the game would load
// this skin" held against loadskin over a corpus of skins.
#include "skin/skin.h"

#include "support/skintool.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Output = ToolRun;

// Runs the checker in the working directory, standard error folded in.
Output check(const std::string &args)
{
    // The arguments are pasted into one command line, so quoting inside args counts: "''" reaches
    // the tool as an empty name, and BadInput wraps its names in single quotes for the same
    // reason.
    return runskintool("check " + args);
}

// Reads a whole file byte for byte, with no change to line ends or NULs. A path that cannot be
// opened gives an empty string, not a failure, so a caller that depends on the contents has to
// check them itself.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Puts end after each line, the last one included, so the text is a file that closes with a line
// end; an empty list gives an empty text. The case with no final line feed cuts that last byte off
// afterwards.
std::string joined(const std::vector<std::string> &lines, const std::string &end)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

// The tiny skin's lines with the line of key replaced (or dropped when line
// is empty).
std::vector<std::string> with(std::vector<std::string> lines, char key, const std::string &line)
{
    // The key is the first character of the line, as in config.txt, and whatever name stands
    // between it and the '=' plays no part in the match. Lines are taken by value, so the caller's
    // list is left as it was and edits can be chained.
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i][0] == key) {
            // Dropping the line moves the later ones up by one, which changes the line numbers a
            // report gives; replacing it keeps them.
            if (line.empty())
                lines.erase(lines.begin() + long(i));
            else
                lines[i] = line;
            // One line is edited per call. Leaving here also matters after an erase, since the
            // next line has slid into slot i and the loop would step over it.
            break;
        }
    // A key that no line starts with is no error: the lines come back unchanged.
    return lines;
}

// Gives each test the skin 'mine' in a scratch directory. A test breaks that skin by writing a new
// config.txt from an edited copy of good, so one test's damage does not reach the next.
class CheckTest : public testing::Test {
protected:
    // The scratch directory has to come before the skin, because the tests reach the skin by
    // relative paths such as skins/mine/config.txt. Video is started for load, which both() runs
    // in this process, while the checker runs as a program of its own.
    void SetUp() override
    {
        startvideo();
        scratchdir();
        good = tinyskin("mine");
    }
    std::vector<std::string> good;
};

// A skin can be given by name, by folder, or by folder with a leading ./ and a closing slash, and
// each form has to give the same result. With --strict the status stays 0, which holds only if the
// tiny skin raises no warning.
TEST_F(CheckTest, CleanSkinSaysSoAndExitsZero)
{
    for (const char *args : {"mine", "--strict mine", "skins/mine", "./skins/mine/"}) {
        Output r = check(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_NE(r.out.find(": no problems: the game loads this skin\n"), std::string::npos) << args << r.out;
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
        // The loader prints its own progress as it reads a config. Standard error is folded into
        // r.out, so a leak on either stream would show up here.
        EXPECT_EQ(r.out.find("Just read in"), std::string::npos) << "the loader's progress leaked:\n" << r.out;
    }
}

// The ten mistakes that a new skin author made with only the README and the
// default skin's config.txt to go by.
struct Mistake {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // characters that googletest allows in a name.
    const char *name;
    // Turns the good lines into the faulty ones. It may also put files into skins/mine, so it has
    // to run inside the scratch directory, and before the checker does.
    std::function<std::vector<std::string>(const std::vector<std::string> &)> edit;
    const char *end;                    // line end of the written file
    std::string where;                  // location prefix of the main diagnostic
    std::vector<std::string> expected;  // texts the report must hold
    // 1 means that the game would refuse the skin, 0 that it loads it despite the warnings. The
    // status under --strict follows from this: 1 stays 1, and 0 becomes 2, so a row with status 0
    // must raise at least one warning.
    int status;                         // without --strict
    // The default lets a row leave this out. It is for texts that a second, less apt diagnosis of
    // the same slip would print, such as a length complaint about a colour already known to be
    // written as #RRGGBB.
    std::vector<std::string> absent = {};  // texts that would mislead
};

// Columns count from 1 and point at the value or at the fault in it. In "f text colour=FF,FF,FF"
// the part up to the '=' is 14 characters, so the value starts at column 15. The texts are
// searched for as substrings, so a row may begin at ": error:" and leave the location open.
// VerdictAgreesWithTheLoaderOverTheCorpus runs the same rows against the loader, so a new row is
// tested there too.
const Mistake mistakes[] = {
    {"WindowsLineEnds", [](const auto &l) { return l; }, "\r\n",
     "skins/mine/config.txt:1:17: error: config.txt has Windows (CRLF) line ends, which the game does not accept",
     {"save it with Unix (LF) line ends", "skins/mine: 1 error, 0 warnings"}, 1,
     {"the line ends in a carriage return", "the file name ends in a carriage return"}},
    {"WrongKeyLetter", [](const auto &l) { return with(l, 'f', "t text colour=FF,FF,FF"); }, "\n",
     "skins/mine/config.txt:6:15: error: the label set is 8 characters long",
     {"note: did you mean 'f' (score text colour)? the value is a colour (RR,GG,BB), and the file has no such line",
      "note: line 6 gives a colour under 't': is that this line?"}, 1,
     {"every number has three digits", "'0FF'"}},
    {"UpperCaseKey", [](const auto &l) { return with(l, 'b', "B sprites=sprites.bmp"); }, "\n",
     "skins/mine/config.txt:3:1: warning: the line starts with 'B', which is no key",
     {"note: did you mean 'b'? keys are lower case", "error: no 'b' (piece sprite sheet) line"}, 1},
    {"HashColour", [](const auto &l) { return with(l, 'r', "r back=#0000Aa"); }, "\n",
     ": error: the colour '#0000Aa' is written as #RRGGBB; config.txt writes colours as RR,GG,BB",
     {"note: write 'r back=00,00,AA'"}, 1, {"for example r="}},
    {"HexNumberColour", [](const auto &l) { return with(l, 'f', "f text=0xff00FF"); }, "\n",
     "skins/mine/config.txt:6:8: warning: the colour '0xff00FF' is written as 0xRRGGBB",
     {"note: the line has the length of a colour, so the game takes it, and reads it as ", "note: write 'f text=FF,00,FF'"}, 0,
     {"not hexadecimal"}},
    {"DecimalColour", [](const auto &l) { return with(l, 'v', "v hi=000,128,000"); }, "\n",
     ": error: the colour '000,128,000' is written as decimal R,G,B",
     {"note: write 'v hi=00,80,00'"}, 1},
    {"LossyImage",
     [](const auto &l) {
         // The image has to be in the skin before the check, or the report would be about a
         // missing file. copy_file throws when the target exists, so this edit can run once per
         // scratch directory.
         std::filesystem::copy_file(NOUGHTS_TEST_DIR "/skins/lossy-sprites.jpg", "skins/mine/sprites.jpg");
         return with(l, 'b', "b sprites=sprites.jpg");
     },
     "\n", "skins/mine/config.txt:3:11: warning: 'skins/mine/sprites.jpg' is a JPEG, and ",
     {"close to the alpha colour FF,00,FF without being it: JPEG's lossy compression shifts colours",
      "note: save it as PNG, which keeps every colour exact"}, 0},
    {"MissingFont", [](const auto &l) { return with(l, 'y', "y font=nosuch.ttf"); }, "\n",
     "skins/mine/config.txt:24:8: error: there is no file 'skins/mine/nosuch.ttf'",
     {"skins/mine: 1 error, 0 warnings"}, 1, {"too small for"}},
    {"LowerCaseHex", [](const auto &l) { return with(l, 'f', "f text colour=ff,FF,FF"); }, "\n",
     "skins/mine/config.txt:6:15: warning: lower-case hexadecimal: the game reads 'ff' as 00",
     {"write 'FF'", "skins/mine: 1 warning: the game loads this skin"}, 0},
    {"TwoDigitNumber", [](const auto &l) { return with(l, 'p', "p square size=30,030"); }, "\n",
     "skins/mine/config.txt:16:15: error: the pair is 6 characters long; it must be 7 (xxx,yyy)",
     {"write '030' for '30'", "the game prints \"Square size line, wrong length\""}, 1},
    {"MissingLine", [](const auto &l) { return with(l, 'm', ""); }, "\n",
     "skins/mine/config.txt: error: no 'm' (first piece in the sprite sheet) line",
     {"add a line such as 'm first piece in the sprite sheet=", "1 error, 0 warnings"}, 1},
    {"MisspeltFileName", [](const auto &l) { return with(l, 'b', "b sprites=sprite.bmp"); }, "\n",
     "skins/mine/config.txt:3:11: error: there is no file 'skins/mine/sprite.bmp'",
     {"there is a file 'skins/mine/sprites.bmp': is that the one?", "the game prints \"Couldn't load the ox image\""}, 1},
    {"TrailingSpace", [](const auto &l) { return with(l, 'a', "a background=bg.bmp  "); }, "\n",
     "skins/mine/config.txt:2:20: error: the file name ends in 2 spaces, so there is no file 'skins/mine/bg.bmp  '",
     {"the game prints \"Couldn't load the main image\""}, 1},
    {"SpriteOffItsSheet", [](const auto &l) { return with(l, 'n', "n second piece=030,000,020,020"); }, "\n",
     "skins/mine/config.txt:14:16: warning: the second piece (030,000 size 20x20) reaches outside "
     "'skins/mine/sprites.bmp', which is 40x20",
     {}, 0},
    {"SquaresOverTheScores",
     [](const auto &l) {
         // Square 6, counted from 0, is the one moved: it covers x 100 to 129 and y 190 to 219.
         // The draw score area covers x 110 to 149 and y 200 to 219, so the two share a patch of
         // 20 by 20 pixels.
         return with(l, 'o', "o squares=100,040,140,040,180,040,100,080,140,080,180,080,100,190,140,120,180,120");
     },
     "\n",
     "skins/mine/config.txt:15:11: warning: the square 6 (100,190 size 30x30) overlaps the draw score area "
     "(110,200 size 40x20)",
     {"redrawing the scores wipes that part of the board"}, 0},
    {"LabelsTooBigForTheirSlots", [](const auto &l) { return with(l, 'u', "u slots=010,010,010,020"); }, "\n",
     "warning: labels of 60x15 are too big for the panel slots at 010,010 and 010,020: the slots overlap",
     {}, 0},
    {"FileThatIsNoFont", [](const auto &l) { return with(l, 'y', "y font=bg.bmp"); }, "\n",
     "skins/mine/config.txt:24:8: warning: 'skins/mine/bg.bmp' is no font the game can open at 12 points: it will "
     "use quib.ttf at 18 points instead",
     {"the game prints \"In the Default font part, opps\""}, 0},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Mistake &m, std::ostream *os) { *os << m.name; }

// Joins the fixture to a table row, so SetUp runs anew for each row and each mistake starts from
// an untouched skin.
class CheckMistake : public CheckTest, public testing::WithParamInterface<Mistake> {};

// Runs once for each row of mistakes. It writes the edited config over the good one, then holds
// status, location, wanted texts, unwanted texts and verdict against a single plain run, and makes
// a second run for --strict.
TEST_P(CheckMistake, NamesItWhereItIs)
{
    const Mistake &m = GetParam();
    // The line end comes from the row, so that one row can write the same good lines with CRLF and
    // differ in nothing else.
    writefile("skins/mine/config.txt", joined(m.edit(good), m.end));
    Output r = check("mine");
    EXPECT_EQ(r.status, m.status) << r.out;
    EXPECT_NE(r.out.find(m.where), std::string::npos) << r.out;
    for (const std::string &text : m.expected)
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    for (const std::string &text : m.absent)
        EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    // The closing sentence has to agree with the exit status: an error goes with the default skin,
    // and a skin with warnings alone is still said to load.
    EXPECT_NE(r.out.find(m.status ? "the game would show the default skin instead\n" : "the game loads this skin"),
              std::string::npos)
        << r.out;
    // A warning is worth failing a build on when asked.
    EXPECT_EQ(check("--strict mine").status, m.status ? 1 : 2);
}

// The lambda names each test after its row, as in
// Authors/CheckMistake.NamesItWhereItIs/MissingFont, so that one mistake can be picked with a
// filter; by default the names would be plain index numbers.
INSTANTIATE_TEST_SUITE_P(Authors, CheckMistake, testing::ValuesIn(mistakes),
                         [](const testing::TestParamInfo<Mistake> &i) { return std::string(i.param.name); });

// A font that does not open is the cause of the score figures not
// fitting: it is named first, and each figure's warning says so.
// Warnings only where they mean something: a background is never cut out
// on the alpha colour, so a JPEG's colours near it are no speckle there;
// and a skin that stopped before its images has no memory to report.
TEST_F(CheckTest, WarningsOnlyWhereTheyMeanSomething)
{
    // This is the JPEG that does bring the speckle warning when it is the sprite sheet, in the
    // LossyImage row. Using the same picture as background shows that the warning depends on the
    // use and not on the file.
    std::filesystem::copy_file(NOUGHTS_TEST_DIR "/skins/lossy-sprites.jpg", "skins/mine/bg.jpg");
    writeconfig("mine", with(good, 'a', "a background=bg.jpg"));
    Output background = check("mine");
    EXPECT_EQ(background.out.find("close to the alpha colour"), std::string::npos) << background.out;
    // Shows that the memory line does appear for a skin whose images are read. Without this, its
    // absence in the cases below would prove nothing.
    EXPECT_NE(background.out.find("skins/mine: memory: images of "), std::string::npos) << background.out;

    // A config with the alpha line alone names no image, so there is nothing to measure. 'nosuch'
    // stops even earlier, as it has no folder.
    writeconfig("broken", {"e alpha=FF,00,FF"});
    for (const char *args : {"nosuch", "broken"}) {
        Output r = check(args);
        EXPECT_EQ(r.status, 1) << args << r.out;
        EXPECT_EQ(r.out.find("memory:"), std::string::npos) << args << r.out;
    }
}

// The font line names a file that exists but is an image, so one fault brings two kinds of
// warning: the font that does not open, and score figures that do not fit in the font used
// instead. The order is tested by comparing positions in the report.
TEST_F(CheckTest, CauseComesFirst)
{
    writefile("skins/mine/config.txt", joined(with(good, 'y', "y font=bg.bmp"), "\n"));
    Output r = check("mine");
    size_t cause = r.out.find("warning: 'skins/mine/bg.bmp' is no font the game can open");
    size_t effect = r.out.find("is too small for \"999\"");
    // Both positions have to be real before they are compared. npos is the largest size_t, so a
    // missing effect would otherwise pass the EXPECT_LT below.
    ASSERT_NE(cause, std::string::npos) << r.out;
    ASSERT_NE(effect, std::string::npos) << r.out;
    EXPECT_LT(cause, effect) << r.out;
    EXPECT_NE(r.out.find("note: measured in quib.ttf, which the game uses because the font on line 24 does not open"),
              std::string::npos)
        << r.out;
}

// "v highlight=" is 12 characters, so the value starts at column 13 and its second pair, '8g', at
// column 16. The caret line therefore has 15 spaces before the '^'. The caret marks the start of
// the pair, not the bad digit, and the expected text ties the message, the quoted line and the
// caret together with nothing in between.
TEST_F(CheckTest, CaretStandsUnderTheFault)
{
    writefile("skins/mine/config.txt", joined(with(good, 'v', "v highlight=00,8g,00"), "\n"));
    Output r = check("mine");
    EXPECT_NE(r.out.find("config.txt:21:16: warning: not hexadecimal: the game reads '8g' as 80\n"
                         "v highlight=00,8g,00\n"
                         "               ^\n"),
              std::string::npos)
        << r.out;
}

// The game gives up at its first bad line, but the checker has to go on so that an author can mend
// all faults in one round. The four faults are a missing image, a short rectangle, a dropped key
// and a repeated key, and the summary has to count exactly those four.
TEST_F(CheckTest, EveryProblemIsReportedNotOnlyTheFirst)
{
    std::vector<std::string> lines = with(good, 'a', "a background=nothere.bmp");
    // The value is 14 characters where xxx,yyy,www,hhh takes 15. "g X block=" is 10 characters,
    // which puts the fault at 7:11.
    lines = with(lines, 'g', "g X block=10,200,040,020");
    lines = with(lines, 'z', "");
    // The file has 25 lines again after this, since 'z' was dropped and a second 'e' added. The
    // right number of lines must not hide that one key is missing and another is there twice.
    lines.push_back("e again=FF,00,FF");
    writefile("skins/mine/config.txt", joined(lines, "\n"));
    Output r = check("mine");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(":2:14: error: there is no file 'skins/mine/nothere.bmp'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(":7:11: error: the rectangle is 14 characters"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the game stops reading at line 2, before this one"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: a second 'e' (alpha colour"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: no 'z' (font size) line"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skins/mine: 4 errors, 0 warnings: the game would show the default skin instead\n"),
              std::string::npos)
        << r.out;
}

// Where the game loads a skin all the same, what would fail it is a warning.
TEST_F(CheckTest, CountThatStillReachesTwentyFiveIsNoError)
{
    // The loader is done once 25 lines have been accepted. In the first case the bad line is the
    // 26th and is never reached. In the second, 24 keys and one repeat also make 25. Each list is
    // built by a lambda called on the spot, because the edits take more than one expression.
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        const char *expected;
    } cases[] = {
        {"failing line after 25", [&] { auto l = good; l.push_back("a=missing.bmp"); return l; }(),
         "warning: there is no file 'skins/mine/missing.bmp'"},
        {"repeat makes up for a missing key", [&] { auto l = with(good, 'z', ""); l.push_back("f=FF,FF,FF"); return l; }(),
         "warning: no 'z' (font size) line"},
    };
    for (const Case &c : cases) {
        writefile("skins/mine/config.txt", joined(c.lines, "\n"));
        Output r = check("mine");
        // Status 0 here and 2 under --strict together show that the fault was reported as a
        // warning and not as an error.
        EXPECT_EQ(r.status, 0) << c.name << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << r.out;
        EXPECT_NE(r.out.find("the game still loads the skin"), std::string::npos) << c.name << r.out;
        EXPECT_EQ(check("--strict mine").status, 2) << c.name;
    }
}

// Writes v as four bytes, lowest first, as BMP headers store their numbers. For example 2835,
// which is 0x0B13, becomes 13 0B 00 00; the cast to char keeps the low eight bits of each shifted
// value.
std::string le32(unsigned v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = char(v >> (8 * i));
    return s;
}

// Two traps around transparency: an image line placed ahead of the alpha colour line, and an image
// that brings an alpha channel of its own. Both skins have all 25 keys, so what is wanted is a
// warning.
TEST_F(CheckTest, ImageBeforeTheAlphaLineAndAlphaChannel)
{
    std::vector<std::string> lines = with(good, 'e', "");
    lines.push_back("e alpha=FF,00,FF");
    writefile("skins/mine/config.txt", joined(lines, "\n"));
    Output r = check("mine");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(":1:1: warning: this image is read before the alpha colour line: the game keys it on "
                         "00,00,00, not on FF,00,FF"),
              std::string::npos)
        << r.out;

    // Keyed on black before and after: nothing changes.
    lines.back() = "e alpha=00,00,00";
    writefile("skins/mine/config.txt", joined(lines, "\n"));
    r = check("mine");
    EXPECT_EQ(r.out.find("before the alpha colour line"), std::string::npos) << r.out;

    // A 2x2 32-bit BMP whose fourth byte of each pixel is its alpha.
    std::string bmp = std::string("BM") + le32(54 + 16) + le32(0) + le32(54) + le32(40) + le32(2) + le32(2) +
                      std::string("\x01\x00\x20\x00", 4) + le32(0) + le32(16) + le32(2835) + le32(2835) + le32(0) +
                      le32(0) + std::string(16, '\x80');
    // The headers take 54 bytes and the 2x2 pixels of 4 bytes take 16, hence the file size of 70.
    // The four bytes for planes and bit depth are built with an explicit length, as they hold NULs
    // that would otherwise end the string early. With 0x80 in every pixel byte the alpha is 128,
    // neither clear nor solid.
    writefile("skins/mine/alpha.bmp", bmp);
    writefile("skins/mine/config.txt", joined(with(good, 'b', "b sprites=alpha.bmp"), "\n"));
    r = check("mine");
    EXPECT_NE(r.out.find(":3:11: warning: 'skins/mine/alpha.bmp' has an alpha channel"), std::string::npos) << r.out;
}

// Values that are well formed but make no sense on the screen or on their sheet. The game loads
// such a skin, so each case has to give status 0 along with its warning.
TEST_F(CheckTest, GeometryWarnings)
{
    // The figures are worked out from the tiny skin's sizes. Squares 30 wide at x 100 and 120
    // share columns 120 to 129; a square at x 300 ends at 330, past 320; a label 15 high at y 40
    // ends at 55 on a sheet 45 high.
    struct Case {
        char key;
        const char *line;
        const char *expected;
    } cases[] = {
        {'a', "a background=sprites.bmp", "'skins/mine/sprites.bmp' is 40x20: the background must be 320x240"},
        {'o', "o squares=100,040,120,040,180,040,100,080,140,080,180,080,100,120,140,120,180,120",
         "the square 0 (100,040 size 30x30) overlaps the square 1 (120,040 size 30x30)"},
        {'o', "o squares=100,040,140,040,300,040,100,080,140,080,180,080,100,120,140,120,180,120",
         "the square 2 (300,040 size 30x30) reaches off the 320x240 screen"},
        {'t', "t labels=060,015,000,000,000,015,000,040", "the searching computer label (000,040 size 60x15) reaches "
                                                         "outside 'skins/mine/players.bmp', which is 60x45"},
        {'g', "g X block=010,200,005,020", "the X score area (010,200 size 5x20) is too small for \"999\""},
        {'p', "p square size=000,030", "the squares have no size"},
    };
    for (const Case &c : cases) {
        writefile("skins/mine/config.txt", joined(with(good, c.key, c.line), "\n"));
        Output r = check("mine");
        EXPECT_EQ(r.status, 0) << c.line;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.line << "\n" << r.out;
    }
}

// The shipped default skin's value of each key, which the checker quotes as
// its examples.
std::map<char, std::string> defaultvalues()
{
    std::map<char, std::string> values;
    // An unreadable file gives an empty stream and so an empty map, which the count in
    // EveryExampleIsAValueOfItsOwnKey catches.
    std::istringstream in(slurp(std::string(NOUGHTS_SOURCE_DIR) + "/skins/default/config.txt"));
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        // The test for '=' has to come first: a line that holds one is not empty, so line[0] is a
        // real character. The value is everything after the first '=', as it stands, and lines
        // that start with no known key are left out.
        if (eq != std::string::npos && findskinkey(line[0]))
            values[line[0]] = line.substr(eq + 1);
    }
    return values;
}

// An example fits the line it is given for, not only the line's layout: the
// X score block is no example for the draw score block.
TEST_F(CheckTest, EveryExampleIsAValueOfItsOwnKey)
{
    std::map<char, std::string> values = defaultvalues();
    // Has to stop the test, not just fail it: values[k.key] would add an empty value for a missing
    // key, and the searches below would then look for the wrong text.
    ASSERT_EQ(values.size(), size_t(skinkeycount));
    for (int i = 0; i < skinkeycount; i++) {
        const SkinKey &k = skinkeys[i];
        // value refers into the map, which is fine across the loop because std::map does not move
        // its elements when others are added.
        const std::string key(1, k.key), &value = values[k.key];
        // First half: with the key's line dropped, the "no such line" error has to offer this
        // key's own default value as the line to add.
        writefile("skins/mine/config.txt", joined(with(good, k.key, ""), "\n"));
        Output r = check("mine");
        EXPECT_NE(r.out.find("add a line such as '" + key + " " + k.meaning + "=" + value + "'"), std::string::npos)
            << key << "\n" << r.out;
        // Only values of a fixed layout can have the wrong length, so the second half is skipped
        // for the other kinds, such as file names.
        if (k.kind != SKIN_FIXED)
            continue;
        // A value of one character is too short for a fixed layout, which brings out the length
        // error and the example after it. The line feed in the expected text makes sure that the
        // example ends where the value does.
        writefile("skins/mine/config.txt", joined(with(good, k.key, key + " short=1"), "\n"));
        r = check("mine");
        EXPECT_NE(r.out.find(", for example " + key + "=" + value + "\n"), std::string::npos) << key << "\n" << r.out;
    }
}

// A space after the '=', or spaces or a remark after a value, are named as
// such with the line as it should be; a value that is simply too long is not.
TEST_F(CheckTest, SpacesAndRemarksInAValueAreNamed)
{
    // The column is that of the first stray character. In "p square size = 030,030" the '=' is at
    // 15 and the space at 16, and the value counts 8 characters with the space. In "z font
    // size=012   # points" the number ends at 15, so the fault is at 16 and the value is 3 + 3 + 8
    // = 14 characters.
    struct Case {
        char key;
        const char *line;
        const char *message;  // with its location
        const char *fix;      // the corrected line, or null
    } cases[] = {
        {'p', "p square size = 030,030",
         ":16:16: error: the game counts the space after the '=' as part of the value: the pair is 8 characters "
         "long; it must be 7",
         "write 'p square size=030,030'"},
        {'z', "z font size=012   # points",
         ":25:16: error: the game counts the remark after the value as part of the value: the number is 14 "
         "characters long; it must be 3",
         "write 'z font size=012'"},
        {'f', "f text colour=FF,FF,FF  ",
         ":6:23: error: the game counts the 2 spaces after the value as part of the value: the colour is 10 "
         "characters long; it must be 8",
         "write 'f text colour=FF,FF,FF'"},
        {'a', "a background= bg.bmp",
         ":2:14: error: the file name starts with 1 space after the '=', so there is no file 'skins/mine/ bg.bmp'",
         "write 'a background=bg.bmp'"},
        {'y', "y font=font.ttf # DejaVu",
         ":24:16: error: a remark follows the file name, so there is no file 'skins/mine/font.ttf # DejaVu'",
         "write 'y font=font.ttf'"},
        {'p', "p square size=0300,030", ":16:15: error: the pair is 8 characters long; it must be 7 (xxx,yyy)", nullptr},
        {'a', "a background=nothere.bmp # old", ":2:14: error: there is no file 'skins/mine/nothere.bmp # old'",
         nullptr},
    };
    for (const Case &c : cases) {
        writefile("skins/mine/config.txt", joined(with(good, c.key, c.line), "\n"));
        Output r = check("mine");
        EXPECT_EQ(r.status, 1) << c.line;
        // The line feed is part of the search, so the message has to end there and cannot carry a
        // further, confusing clause.
        EXPECT_NE(r.out.find(std::string("skins/mine/config.txt") + c.message + "\n"), std::string::npos)
            << c.line << "\n" << r.out;
        // A corrected line is offered just where it would work. "0300,030" is too long in itself,
        // and "nothere.bmp # old" names no file even without its remark, so neither may bring a
        // "write" note.
        if (c.fix)
            EXPECT_NE(r.out.find(std::string("note: ") + c.fix + "\n"), std::string::npos) << c.line << "\n" << r.out;
        else
            EXPECT_EQ(r.out.find("note: write '"), std::string::npos) << c.line << "\n" << r.out;
    }
}

// A background of another size: what the game will show of it.
TEST_F(CheckTest, BackgroundOfAnotherSizeSaysWhatShows)
{
    // The two notes are independent. 400x300 is cut on both sides and covers the screen; 330x200
    // is cut in width but too short, so it shows 320x200 and gets both notes; 100x100 fits whole
    // and leaves the rest of the screen alone.
    struct Case {
        int w, h;
        std::vector<std::string> notes;
    } cases[] = {
        {400, 300, {"the game shows only its top-left part, 320x240: the rest is never seen"}},
        {330, 200,
         {"the game shows only its top-left part, 320x200: the rest is never seen",
          "the screen outside it keeps what was drawn there before"}},
        {100, 100, {"the screen outside it keeps what was drawn there before"}},
    };
    for (const Case &c : cases) {
        // Each case writes its image under the same name, so the config line stays the same and
        // the size is all that differs.
        solidimage("skins/mine/big.bmp", c.w, c.h, 40, 40, 40);
        writefile("skins/mine/config.txt", joined(with(good, 'a', "a background=big.bmp"), "\n"));
        Output r = check("mine");
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(r.status, 0) << size;
        EXPECT_NE(r.out.find(":2:14: warning: 'skins/mine/big.bmp' is " + size + ": the background must be 320x240"),
                  std::string::npos)
            << r.out;
        for (const std::string &note : c.notes)
            EXPECT_NE(r.out.find("note: " + note), std::string::npos) << size << ": " << note << "\n" << r.out;
        // An image that is no larger than the screen either way loses nothing, so the note about
        // the visible part must not appear.
        if (c.w <= 320 && c.h <= 240) {
            EXPECT_EQ(r.out.find("top-left"), std::string::npos) << r.out;
        }
    }
}

// Every message names a skin's file the same way: as the game opens it.
TEST_F(CheckTest, FilesAreNamedAsTheGameOpensThem)
{
    // Six faults of different kinds at once, each about a file: wrong size, sprite and label off
    // their sheets, a file that is no font, trailing spaces and a misspelt name. This makes many
    // different messages print a file name in one report.
    std::vector<std::string> lines = with(good, 'a', "a background=sprites.bmp");
    lines = with(lines, 'n', "n second piece=030,000,020,020");
    lines = with(lines, 't', "t labels=060,015,000,000,000,015,000,040");
    lines = with(lines, 'y', "y font=bg.bmp");
    lines = with(lines, 'w', "w row=horz.bmp  ");
    lines = with(lines, 'x', "x column=vrt.bmp");
    writefile("skins/mine/config.txt", joined(lines, "\n"));
    Output r = check("mine");
    std::istringstream in(r.out);
    int names = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("note: the game prints") != std::string::npos || line.find(": ") == std::string::npos)
            continue;  // the game's own words, and the quoted config lines
        // Walks the quoted texts of a line pair by pair. q is set to the closing quote, so the q +
        // 1 of the loop starts looking behind it and does not take a closing quote for an opening
        // one. An unpaired quote ends the line.
        for (size_t q = line.find('\''); q != std::string::npos; q = line.find('\'', q + 1)) {
            size_t end = line.find('\'', q + 1);
            if (end == std::string::npos)
                break;
            std::string name = line.substr(q + 1, end - q - 1);
            q = end;
            // Quotes also hold keys, values and suggested lines; only texts with an image or font
            // ending are taken as file names.
            if (name.find(".bmp") == std::string::npos && name.find(".ttf") == std::string::npos)
                continue;
            names++;
            // rfind with position 0 can match at the start alone, so this asks whether the name
            // begins with the skin's folder.
            EXPECT_EQ(name.rfind("skins/mine/", 0), 0u) << "'" << name << "' in: " << line;
        }
    }
    // Without a lower bound the test would pass on a report that names no file at all.
    EXPECT_GE(names, 6) << r.out;
}

// Images larger than the screen and illegibly small figures load, but are
// worth a warning; --strict fails on them.
TEST_F(CheckTest, SizeWarnings)
{
    // Each image is too large in one direction only, and the tall one by a single row, so width
    // and height are tested apart and the limit exactly.
    solidimage("skins/mine/wide.bmp", 400, 4, 255, 255, 255);
    solidimage("skins/mine/tall.bmp", 120, 241, 255, 255, 255);
    // For the font size, 7 and 8 stand on either side of the limit: 007 warns and 008 does not.
    struct Case {
        char key;
        const char *line;
        const char *expected;  // null: no warning at all
    } cases[] = {
        {'w', "w row=wide.bmp", "warning: 'skins/mine/wide.bmp' is 400x4, larger than the 320x240 screen"},
        {'c', "c rising=tall.bmp", "warning: 'skins/mine/tall.bmp' is 120x241, larger than the 320x240 screen"},
        {'z', "z size=001", "warning: the font size 001 is below 8 points: the score figures would be at most "
                            "1 pixel tall"},
        {'z', "z size=007", "warning: the font size 007 is below 8 points"},
        {'z', "z size=008", nullptr},
    };
    for (const Case &c : cases) {
        writefile("skins/mine/config.txt", joined(with(good, c.key, c.line), "\n"));
        // --strict turns any warning into status 2, so for the row without an expected text,
        // status 0 alone proves that the whole report is free of warnings.
        Output r = check("--strict mine");
        if (!c.expected) {
            EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.line << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.line << "\n" << r.out;
    }
}

// One run over several skins ends with one status. An error in any skin gives 1, even under
// --strict and whatever the order; with warnings alone it is 2 under --strict and 0 without. The
// option may stand before or after the names.
TEST_F(CheckTest, WorstSkinDecidesTheStatus)
{
    tinyskin("other");
    // Each of the three lower-case pairs is a warning of its own, which makes the "3 warnings"
    // expected below.
    writefile("skins/other/config.txt", joined(with(good, 'f', "f text=ff,ff,ff"), "\n"));
    tinyskin("broken");
    // An empty config lacks all 25 keys, and each one counts as an error.
    writefile("skins/broken/config.txt", "");
    struct Case {
        const char *args;
        int status;
    } cases[] = {
        {"mine other", 0}, {"--strict mine other", 2}, {"mine other broken", 1}, {"--strict broken other", 1},
        {"mine --strict", 0}, {"other --strict", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.args).status, c.status) << c.args;
    Output r = check("mine other broken");
    EXPECT_NE(r.out.find("skins/mine: no problems"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skins/other: 3 warnings"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skins/broken: 25 errors, 0 warnings: the game would show the default skin instead"),
              std::string::npos)
        << r.out;
}

// A bad command line gives 2, while help that was asked for gives 0. The empty argument list and
// --help print the same usage text, so the status is what tells them apart.
TEST_F(CheckTest, BadCommandLines)
{
    struct Case {
        const char *args;
        int status;
        const char *expected;
    } cases[] = {
        {"", 2, "usage: noughts-skin check"},
        {"--strict", 2, "name at least one skin"},
        {"--fast mine", 2, "unknown option '--fast'"},
        {"''", 2, "an empty skin name"},
        {"--help", 0, "usage: noughts-skin check"},
    };
    for (const Case &c : cases) {
        Output r = check(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
    }
}

// The tool's own command line: help, version, the list of skins, and a
// name or command that is a slip of the keys.
TEST_F(CheckTest, ToolCommandLines)
{
    // A second skin makes the list and the "installed skins" hint show more than one name, and
    // gives 'otehr' something to be a slip of.
    tinyskin("other");
    // Here args is the whole command line after the program name, since other commands than check
    // are run. All texts of a row have to appear, in any order.
    struct Case {
        const char *args;
        int status;
        std::vector<std::string> expected;
    } cases[] = {
        {"", 2, {"usage: noughts-skin new", "noughts-skin check", "noughts-skin list"}},
        {"--help", 0, {"usage: noughts-skin new", "  new      make the skin", "  list     name every skin"}},
        {"help", 0, {"usage: noughts-skin new", "Exit status 2: a bad command line"}},
        {"--version", 0, {"noughts-skin 1."}},
        {"help check", 0, {"usage: noughts-skin check", "caret under the fault"}},
        {"help preview", 0, {"usage: noughts-skin preview NAME|DIR OUTDIR"}},
        {"help list", 0, {"usage: noughts-skin list", "hidden"}},
        {"help new", 0, {"usage: noughts-skin new [--] NAME|DIR [FROM]", "Nothing is replaced"}},
        {"nwe mine", 2, {"unknown command 'nwe'", "did you mean 'new'?"}},
        {"help chek", 2, {"unknown command 'chek'", "did you mean 'check'?"}},
        {"help check extra", 2, {"usage: noughts-skin help [COMMAND]"}},
        {"chek mine", 2, {"unknown command 'chek'", "did you mean 'check'?", "Try 'noughts-skin help'."}},
        {"frobnicate", 2, {"unknown command 'frobnicate'"}},
        {"list", 0, {"mine   skins/mine\n", "other  skins/other\n"}},
        {"list mine", 2, {"takes no arguments"}},
        {"check mien", 1, {"error: there is no skin folder 'skins/mien'", "note: did you mean 'mine'?",
                           "the installed skins are mine, other; `noughts-skin list` shows their folders"}},
        {"check zzzzzz", 1, {"the installed skins are mine, other"}},
        {"preview otehr out", 1, {"note: did you mean 'other'?"}},
    };
    for (const Case &c : cases) {
        Output r = runskintool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        for (const std::string &text : c.expected)
            EXPECT_NE(r.out.find(text), std::string::npos) << c.args << ": no " << text << " in\n" << r.out;
    }
    // Far from every name, no guess is offered.
    EXPECT_EQ(runskintool("check zzzzzz").out.find("did you mean"), std::string::npos);
}

// Files that are no config.txt get a clear message, never a crash or a hang.
TEST_F(CheckTest, BadInput)
{
    // Repeatable junk: the seed is fixed, so each run tests the same bytes, and the unsigned
    // arithmetic wraps by definition. The byte is taken from bit 16 up because the low bits of
    // such a generator repeat after a short cycle.
    std::string garbage(4000, '\0');
    unsigned seed = 7;
    for (char &c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    // Three characters over the limit of 237 that the message gives. It has to outlive the table,
    // which keeps a bare pointer into it.
    const std::string longname(240, 'n');
    struct Case {
        const char *name;
        // Runs just before its own check, in table order, and what it leaves behind stays for the
        // later cases. Cases on 'mine' therefore write the whole config again.
        std::function<void()> make;
        const char *arg;
        const char *expected;
        int status;
    } cases[] = {
        {"no such skin", [] {}, "nosuch", "error: there is no skin folder 'skins/nosuch'", 1},
        {"no config", [] { mkdir("skins/empty", 0755); }, "empty", "error: there is no config.txt in 'skins/empty'",
         1},
        {"config is a directory",
         [] {
             mkdir("skins/dir", 0755);
             mkdir("skins/dir/config.txt", 0755);
         },
         "dir", "error: config.txt is a directory", 1},
        {"config is a pipe",
         [] {
             mkdir("skins/pipe", 0755);
             // Opening a pipe for reading normally waits for a writer, and none ever comes. The
             // checker has to look at the kind of file before it opens it, or this case would hang
             // the test.
             mkfifo("skins/pipe/config.txt", 0644);
         },
         "pipe", "error: config.txt is a named pipe", 1},
        {"binary", [&] { writefile("skins/bin/config.txt", garbage); }, "bin", "config.txt holds NUL bytes", 1},
        {"image is garbage",
         [&] {
             // A .png name on bytes that are no picture: the checker has to go by the contents,
             // not by the ending.
             writefile("skins/mine/junk.png", garbage);
             writefile("skins/mine/config.txt", joined(with(good, 'w', "w=junk.png"), "\n"));
         },
         "mine", "error: 'skins/mine/junk.png' is not an image", 1},
        {"image is a directory",
         [&] {
             mkdir("skins/mine/d.png", 0755);
             writefile("skins/mine/config.txt", joined(with(good, 'x', "x=d.png"), "\n"));
         },
         "mine", "error: 'skins/mine/d.png' is a directory, not an image", 1},
        {"huge line",
         [&] { writefile("skins/huge/config.txt", "a=" + std::string(3 << 20, 'x') + "\n" + joined(good, "\n")); },
         "huge", "the game would show the default skin instead", 1},
        {"many bad lines",
         [] {
             // The expected count comes from 100000 missing files, 99999 repeats of the key 'a'
             // and 24 keys without a line: 200023 in all. The file stays below the limit of 200000
             // lines, so it is read to its end.
             std::string lines;
             for (int i = 0; i < 100000; i++)
                 lines += "a=nothere.png\n";
             writefile("skins/many/config.txt", lines);
         },
         "many", "skins/many: 200023 errors, 0 warnings", 1},
        {"long name", [] {}, longname.c_str(), "characters long; the game takes at most 237", 1},

    };
    for (const Case &c : cases) {
        c.make();
        // The quotes keep each name a single argument.
        Output r = check(std::string("'") + c.arg + "'");
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << "\n" << r.out;
    }
#ifndef NOUGHTS_EMULATED
    // Under qemu-user /proc/self/pagemap is the emulator's own, and a read
    // of it may end early.
    mkdir("skins/endless", 0755);
    // Files under /proc report a size of 0 however much they yield, so the limit has to be kept
    // while reading and not taken from the file's size.
    ASSERT_EQ(symlink("/proc/self/pagemap", "skins/endless/config.txt"), 0);
    Output endless = check("endless");
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.out.find("error: config.txt goes on past 4 MB or 200000 lines: the game refuses a file that long"),
              std::string::npos)
        << endless.out.substr(0, 2000);
#endif
    // Permission bits do not stop root, so for root the case below would find a readable config
    // and fail.
    if (geteuid() == 0)
        return;  // root reads every file
    // Comes last because it leaves the config of 'mine' unreadable for anything that follows.
    chmod("skins/mine/config.txt", 0);
    Output r = check("mine");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("config.txt cannot be read: Permission denied"), std::string::npos) << r.out;
}

// --- the checker's verdict against the loader's ------------------------------

std::vector<std::string> filesin(const std::string &dir)
{
    // Names come in directory order, unsorted, and those that start with a dot are skipped, which
    // covers "." and "..". A directory that cannot be opened gives an empty list and no error.
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Replaces the file if it exists. The folder has to be there already, and a failure to open or
// write is not reported.
void put(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The skin the fuzzer's inputs are written into: good files beside broken
// ones, under the names its inputs use.
void fuzzskin()
{
    const std::string def = std::string(NOUGHTS_SOURCE_DIR) + "/skins/default/";
    const std::string f = "skins/f/";
    mkdir("skins/f", 0755);
    const std::string png = slurp(def + "pieces.png");
    // Read by a relative path, so the font has to be in the working directory when this runs.
    const std::string quib = slurp("quib.ttf");
    solidimage(f + "bg.bmp", 32, 24, 40, 40, 40);
    solidimage(f + "sprites.bmp", 40, 20, 200, 0, 0);
    for (const char *name : {"pieces.png", "players.png", "horzline.png", "vertline.png", "diag1.png", "diag2.png"})
        put(f + name, slurp(def + name));
    put(f + "font.ttf", quib);
    put(f + "empty.png", "");
    // Starts as a proper PNG and ends halfway through, unlike garbage.png, which is wrong from its
    // first byte; the two fail at different points of image loading.
    put(f + "trunc.png", png.substr(0, png.size() / 2));
    put(f + "garbage.png", std::string(700, '\x5a'));
    put(f + "garbage.bmp", std::string(300, '\x42'));
    mkdir((f + "dir.png").c_str(), 0755);
    put(f + "empty.ttf", "");
    put(f + "half.ttf", quib.substr(0, quib.size() / 2));
    put(f + "garbage.ttf", std::string(2048, '\x17'));
    mkdir((f + "dir.ttf").c_str(), 0755);
    // The contents are good here and the names are the test: a space, bytes outside ASCII, an '='
    // inside the name, and a space or carriage return at the end. A config that names such a file
    // can load, and the checker has to agree.
    for (const char *name : {"a b.png", "\xe9\xff.png", "x=1.png", "trail.png ", "cr.png\r"})
        put(f + name, png);
}

// The two opinions on one skin: loaded is what the loader did in this process, status and out are
// what the checker said as a separate program, without --strict.
struct Verdict {
    bool loaded;
    int status;
    std::string out;
};

// Both read the same files from disk, so the config has to be in place before the call and must
// not change until it returns.
Verdict both(const std::string &name)
{
    Verdict v;
    v.loaded = load(name).ok;
    Output r = check(name);
    v.status = r.status;
    v.out = r.out;
    return v;
}

TEST_F(CheckTest, VerdictAgreesWithTheLoaderOverTheCorpus)
{
    fuzzskin();
    std::vector<std::pair<std::string, std::string> > inputs;  // name, config.txt
    for (const char *dir : {"/tools/fuzz/corpus/", "/tools/fuzz/regressions/"}) {
        std::string path = std::string(NOUGHTS_SOURCE_DIR) + dir;
        // The directory is kept at the front of the name, so that these inputs start with '/'. The
        // loop at the end relies on that to choose the skin.
        for (const std::string &file : filesin(path))
            inputs.push_back({dir + file, slurp(path + file)});
    }
    // Running the edits here also puts the JPEG of LossyImage into skins/mine, ready for when its
    // config is written further down.
    for (const Mistake &m : mistakes)
        inputs.push_back({std::string("mistake ") + m.name, joined(m.edit(good), m.end)});
    // The count's edge cases, in the tiny skin.
    std::vector<std::string> extra = good;
    // No expected verdict is noted for these inputs. The loader decides, and the checker only has
    // to say the same.
    extra.push_back("a=missing.bmp");
    inputs.push_back({"25 good then a failing line", joined(extra, "\n")});
    extra = good;
    extra.push_back("f=FF,FF,FF");
    inputs.push_back({"26 lines", joined(extra, "\n")});
    extra = with(good, 'z', "");
    extra.push_back("f=FF,FF,FF");
    inputs.push_back({"repeat with a missing key", joined(extra, "\n")});
    extra = with(good, 'z', "");
    // Here the failing line is the fourth, well before 25 lines have been accepted, so it does
    // stop the loader, unlike the same line after 25 good ones.
    extra.insert(extra.begin() + 3, "a=missing.bmp");
    inputs.push_back({"failure before the end", joined(extra, "\n")});
    inputs.push_back({"empty", ""});
    inputs.push_back({"no line feed at the end", joined(good, "\n").substr(0, joined(good, "\n").size() - 1)});
    // Three lines that are no settings: 'q' is no key, keys are lower case so 'A' is none, and ';'
    // is no key either. They push the real lines down without adding to the count.
    inputs.push_back({"ignored lines", "q=x\nA=bg.bmp\n; c=x\n" + joined(good, "\n")});

    // Seeded edits of the tiny skin, the kinds of slip a hand-written file
    // has: the same every run.  Under an emulator, where each check starts
    // the tool anew at many times the cost, the first thirty: the native
    // and sanitized builds take all of them.
#ifdef NOUGHTS_EMULATED
    const int edits = 30;
#else
    const int edits = 120;
#endif
    unsigned seed = 2024;
    // Gives a number from 0 to n - 1 and advances the seed. n must not be 0, as the remainder
    // would be undefined.
    auto next = [&](size_t n) {
        seed = seed * 1103515245u + 12345u;
        return size_t(seed >> 16) % n;
    };
    for (int i = 0; i < edits; i++) {
        std::vector<std::string> lines = good;
        // One to three slips per input, each made on the result of the one before.
        for (int slips = 1 + int(next(3)); slips > 0; slips--) {
            size_t at = next(lines.size());
            // The reference is dead after an erase or a push_back, so each case has to end right
            // after it changes the list. Pushing a copy of an element of the same vector, as case
            // 1 does, is allowed by the standard.
            std::string &line = lines[at];
            switch (next(8)) {
            case 0: lines.erase(lines.begin() + long(at)); break;
            case 1: lines.push_back(line); break;
            case 2: line += "\r"; break;
            case 3: line += " "; break;
            case 4: if (!line.empty()) line.erase(line.size() - 1); break;
            case 5: if (!line.empty()) line[0] = char('a' + next(26)); break;
            case 6: {
                // Overwrites one character of the value. In "p square size=030,030" the '=' is at
                // index 13 of 21 characters, so next(7) picks one of the indexes 14 to 20. The
                // test before it keeps next from being given 0 when the value is empty.
                size_t eq = line.find('=');
                if (eq != std::string::npos && eq + 1 < line.size())
                    line[eq + 1 + next(line.size() - eq - 1)] = 'x';
                break;
            }
            case 7: std::swap(line, lines[next(lines.size())]); break;
            }
            // With no line left, the next slip would call next(0).
            if (lines.empty())
                break;
        }
        inputs.push_back({"edit " + std::to_string(i), joined(lines, "\n")});
    }

    ASSERT_GT(inputs.size(), size_t(25));
    for (const auto &input : inputs) {
        // Corpus inputs use the file names that fuzzskin lays out in skins/f; all others are edits
        // of the tiny skin and need the files of 'mine'.
        bool fuzz = input.first[0] == '/';
        std::string name = fuzz ? "f" : "mine";
        writefile("skins/" + name + "/config.txt", input.second);
        Verdict v = both(name);
        // The plain status is compared, so warnings do not count: 0 has to mean that the loader
        // took the skin and 1 that it did not. The sentence in the report is held against the
        // loader separately, since it could be wrong while the status is right.
        EXPECT_EQ(v.status, v.loaded ? 0 : 1) << input.first << "\n" << v.out;
        EXPECT_EQ(v.out.find("the game would show the default skin") == std::string::npos, v.loaded)
            << input.first << "\n" << v.out;
    }
}

// Works on the real skins folder and not on a scratch copy, so it does without the fixture and
// starts video itself for load.
TEST(CheckShipped, EveryShippedSkinLoadsAndIsClean)
{
    startvideo();
    // Skins are looked up under skins/ in the working directory, so this has to succeed before
    // anything is listed. It is an ASSERT because the rest would otherwise judge whatever folder
    // the process is in.
    ASSERT_EQ(chdir(NOUGHTS_SOURCE_DIR), 0);
    std::vector<std::string> skins = filesin("skins");
    // An unreadable folder gives an empty list, and the loop would then pass without testing a
    // skin.
    ASSERT_FALSE(skins.empty());
    for (const std::string &name : skins) {
        Verdict v = both(name);
        EXPECT_TRUE(v.loaded) << name;
        EXPECT_EQ(v.status, 0) << name << "\n" << v.out;
        // Shipped skins have to be free of warnings too, which the plain status of 0 above does
        // not show.
        EXPECT_EQ(check("--strict " + name).status, 0) << name << "\n" << v.out;
    }
}

}  // namespace
