// The skin chosen with R, kept in skin.txt of the settings folder: where
// that folder is, the file written whole, and what start-up makes of it.
#include "app/app.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string scratch;

// Skins a, b and default that load, and broken, which does not.
void setup()
{
    startvideo();
    scratch = scratchdir();
    umask(022);
    for (const char *name : {"a", "b", "default", "broken"})
        tinyskin(name);
    std::vector<std::string> lines = tinyskin("broken");
    lines.pop_back();
    writeconfig("broken", lines);
    fillcangoto();
}

std::string keptpath() { return scratch + "/config/noughts/skin.txt"; }

std::string readall(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int countlines(const std::string &out, const std::string &start)
{
    int n = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            n++;
    return n;
}

// What chooseskin printed, with or without a skin named.
std::string startup(const char *named)
{
    char program[] = "noughts";
    std::string name = named ? named : "";
    char *argv[] = {program, &name[0], nullptr};
    testing::internal::CaptureStdout();
    chooseskin(named ? 2 : 1, argv, "default");
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string pressR()
{
    pushpress(11);
    testing::internal::CaptureStdout();
    bool quit = false;
    mainpass(quit);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

mode_t modeof(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

const char refused[] = "Not using the kept skin: ";

}  // namespace

TEST(KeptSkin, SettingsFolderComesFromXdgThenHome)
{
    struct Case {
        const char *xdg;   // null: unset
        const char *home;  // null: unset
        const char *folder;
    };
    const Case cases[] = {
        {"/x/cfg", "/h", "/x/cfg/noughts/"},
        {nullptr, "/h", "/h/.config/noughts/"},
        {"", "/h", "/h/.config/noughts/"},
        {"relative/cfg", "/h", "/h/.config/noughts/"},
        {"/x/cfg", nullptr, "/x/cfg/noughts/"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settingsfolder(), c.folder);
    }
}

TEST(KeptSkin, TheChoiceOfRIsKeptAndStartsTheNextRun)
{
    setup();
    ASSERT_TRUE(loadskin("a"));
    std::string out = pressR();
    ASSERT_EQ(loadedskin, "b") << out;
    EXPECT_EQ(readall(keptpath()), "b\n");
    EXPECT_EQ(modeof(scratch + "/config"), 0700u);
    EXPECT_EQ(modeof(scratch + "/config/noughts"), 0755u);
    EXPECT_EQ(modeof(keptpath()), 0644u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(entries(scratch + "/config/noughts"), std::vector<std::string>{"skin.txt"});

    // A new run.
    loadedskin.clear();
    out = startup(nullptr);
    EXPECT_EQ(loadedskin, "b") << out;
    EXPECT_EQ(countlines(out, refused), 0) << out;
}

// The skins loadskin was asked for, in order, from what it printed.
std::string tried(const std::string &out)
{
    std::string names;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Skin name:", 0) == 0)
            names += (names.empty() ? "" : " ") + line.substr(10);
    return names;
}

// A named skin that fails gives way to the default skin, the one the
// player did not name; the kept skin is for starts without a name.  No
// skin is tried twice, whichever of them is the default skin.
TEST(KeptSkin, CommandLineThenDefaultOrKeptThenDefault)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *named;   // on the command line, or null
        const char *kept;    // in skin.txt, or null for no file
        bool defaultloads;
        const char *loaded;  // null: the failure screen, closed with Start
        int status;          // of the failure screen
        const char *tried;   // the skins loadskin was asked for
        int refusals;        // lines saying the kept skin is not used
    };
    const Case cases[] = {
        {"a", "b\n", true, "a", 0, "a", 0},
        {nullptr, "b\n", true, "b", 0, "b", 0},
        {nullptr, "b", true, "b", 0, "b", 0},
        {nullptr, nullptr, true, "default", 0, "default", 0},
        {"broken", "b\n", true, "default", 0, "broken default", 0},
        {"broken", nullptr, true, "default", 0, "broken default", 0},
        {nullptr, "broken\n", true, "default", 0, "broken default", 1},
        {"broken", "broken\n", true, "default", 0, "broken default", 0},
        {"broken", "b\n", false, nullptr, 7, "broken default", 0},
        {"default", "b\n", false, nullptr, 7, "default", 0},
        {nullptr, "default\n", false, nullptr, 8, "default", 1},
        {nullptr, "broken\n", false, nullptr, 8, "broken default", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.named ? c.named : "(none)") + " / " + (c.kept ? c.kept : "(none)") +
                     (c.defaultloads ? "" : " / default broken"));
        setup();
        if (!c.defaultloads) {
            std::vector<std::string> lines = tinyskin("default");
            lines.pop_back();
            writeconfig("default", lines);
        }
        if (c.kept)
            writefile(keptpath(), c.kept);
        std::string out;
        if (c.loaded) {
            out = startup(c.named);
            EXPECT_EQ(loadedskin, c.loaded) << out;
        } else {
            // The failure screen ends the process: a child prints into a
            // file that is read once it has gone.  The child starts the
            // test over in a scratch folder of its own, and finds the file
            // by the environment it inherits, set only once so that it
            // keeps the parent's name.
            setenv("KEPTSKIN_START_OUT", (scratch + "/start.out").c_str(), 0);
            std::string file = getenv("KEPTSKIN_START_OUT");
            remove(file.c_str());
            auto child = [&c] {
                if (!freopen(getenv("KEPTSKIN_START_OUT"), "w", stdout))
                    exit(99);
                char program[] = "noughts";
                std::string name = c.named ? c.named : "";
                char *argv[] = {program, &name[0], nullptr};
                chooseskin(c.named ? 2 : 1, argv, "default");
                exit(0);
            };
            pushpress(8);
            EXPECT_EXIT(child(), testing::ExitedWithCode(c.status), "");
            out = readall(file);
        }
        EXPECT_EQ(tried(out), c.tried) << out;
        EXPECT_EQ(countlines(out, refused), c.refusals) << out;
    }
}

// skin.txt is anybody's to write: whatever R could not have written is
// refused with one line, and the game starts with the default skin.
TEST(KeptSkin, HostileContentIsRefusedWithOneLine)
{
    // Each of the first four names a skin the loader would load, and so
    // does each of the NUL-padded names, as the loader cuts them.
    const std::string cases[] = {
        "../outside\n",
        "a/inner\n",
        "./a\n",
        "a/\n",
        "skins/../a\n",
        "/tmp\n",
        "",
        "\n",
        ".\n",
        "..\n",
        "a\r\n",
        "a \n",
        "a\nb\n",
        std::string("a\0b\n", 4),
        std::string(237, 'a'),
        std::string(238, 'a'),
        std::string(100000, 'a'),
        "\x1b[2J\n",
        // Cut at the first NUL, the name is a path out of skins/.
        "../outside" + std::string(240, '\0'),
        "../outside\n" + std::string(240, '\0'),
        "a" + std::string(240, '\0'),
        std::string("a\0", 2),
    };
    for (const std::string &content : cases) {
        SCOPED_TRACE(testing::PrintToString(content.substr(0, 40)));
        setup();
        tinyskin("../outside");
        tinyskin("a/inner");
        writefile(keptpath(), content);
        std::string out = startup(nullptr);
        EXPECT_EQ(loadedskin, "default") << out;
        EXPECT_EQ(tried(out), "default") << out;
        EXPECT_EQ(countlines(out, refused), 1) << out;
    }
}

// What stands in skin.txt's place may be no file at all; none of it holds
// the game up.
TEST(KeptSkin, AKeptFileThatIsNoFileIsRefusedWithOneLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *kinds[] = {"directory", "pipe", "device"};
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        setup();
        writefile(scratch + "/config/noughts/placeholder", "");
        std::string kept = keptpath();
        if (std::string(kind) == "directory")
            mkdir(kept.c_str(), 0755);
        else if (std::string(kind) == "pipe")
            mkfifo(kept.c_str(), 0644);
        else
            ASSERT_EQ(symlink("/dev/zero", kept.c_str()), 0);
        // In a child, with an alarm as a guard, so that a hang fails the
        // test instead of holding the suite.
        EXPECT_EXIT(
            {
                alarm(60);
                std::string out = startup(nullptr);
                exit(loadedskin == "default" && countlines(out, refused) == 1 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(KeptSkin, AKeptSkinThatWasRemovedGivesOneLine)
{
    setup();
    writefile(keptpath(), "b\n");
    ASSERT_EQ(system("rm -r skins/b"), 0);
    std::string out = startup(nullptr);
    EXPECT_EQ(loadedskin, "default") << out;
    EXPECT_EQ(countlines(out, refused), 1) << out;
}

// A folder that cannot be written costs one line and the game goes on in
// the new skin.  Built from files in the way, so that it holds for root too.
TEST(KeptSkin, AnUnwritableFolderGivesOneLineAndTheGameGoesOn)
{
    struct Case {
        const char *what;
        void (*prepare)();
    };
    const Case cases[] = {
        {"the settings home is a file", [] { writefile(scratch + "/config", "x"); }},
        {"the game's folder is a file", [] { writefile(scratch + "/config/noughts", "x"); }},
        {"skin.txt is a folder", [] { writefile(keptpath() + "/inside", "x"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        c.prepare();
        ASSERT_TRUE(loadskin("a"));
        std::string out = pressR();
        EXPECT_EQ(loadedskin, "b");
        EXPECT_EQ(countlines(out, "Could not keep the choice of skin: "), 1) << out;
        EXPECT_EQ(countlines(out, "Could not"), 1) << out;
    }
}

// A link planted under skin.txt's name is replaced, never written through.
TEST(KeptSkin, ALinkInPlaceOfTheFileIsReplacedNotFollowed)
{
    setup();
    writefile(scratch + "/victim", "precious\n");
    writefile(scratch + "/config/noughts/placeholder", "");
    ASSERT_EQ(symlink((scratch + "/victim").c_str(), keptpath().c_str()), 0);
    ASSERT_TRUE(loadskin("a"));
    pressR();
    EXPECT_EQ(readall(scratch + "/victim"), "precious\n");
    struct stat st;
    ASSERT_EQ(lstat(keptpath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readall(keptpath()), "b\n");
}

// The game's settings folder replaced by a link to another folder: nothing
// is written through it, and one line says why.
TEST(KeptSkin, ALinkInPlaceOfTheSettingsFolderIsNotWrittenThrough)
{
    setup();
    writefile(scratch + "/elsewhere/theirs", "theirs\n");
    ASSERT_EQ(mkdir((scratch + "/config").c_str(), 0700), 0);
    ASSERT_EQ(symlink((scratch + "/elsewhere").c_str(), (scratch + "/config/noughts").c_str()), 0);
    ASSERT_TRUE(loadskin("a"));
    std::string out = pressR();
    EXPECT_EQ(loadedskin, "b");
    EXPECT_EQ(entries(scratch + "/elsewhere"), std::vector<std::string>{"theirs"});
    EXPECT_EQ(countlines(out, "Could not keep the choice of skin: " + scratch +
                                  "/config/noughts is a link to another folder"),
              1)
        << out;
    EXPECT_EQ(countlines(out, "Could not"), 1) << out;
}

TEST(KeptSkin, WithNoSettingsFolderNothingIsKeptOrSaid)
{
    setup();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    ASSERT_TRUE(loadskin("a"));
    std::string out = pressR();
    EXPECT_EQ(loadedskin, "b");
    EXPECT_EQ(countlines(out, "Could not"), 0) << out;
    EXPECT_EQ(startup(nullptr).find(refused), std::string::npos);
}
