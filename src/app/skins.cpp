// skins.cpp -- which skin the game shows: the choice at start, R's next skin and the choice kept between runs
#include "app/app.h"

#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

// The settings file that holds the name of the skin last chosen with R.
static const char keptfile[] = "skin.txt";

static bool bytesbefore(const std::string &a, const std::string &b)
{
    return strcmp(a.c_str(), b.c_str()) < 0;
}

// The installed skins: the folder names under skins/, in byte order.
static std::vector<std::string> installedskins()
{
    std::vector<std::string> names;
    DIR *dir = opendir("skins");
    if (!dir)
        return names;
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (hiddenskinname(name))
            continue;
        struct stat st;
        std::string path = "skins/" + name;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), bytesbefore);
    return names;
}

static bool installed(const std::string &name)
{
    std::vector<std::string> skins = installedskins();
    return std::find(skins.begin(), skins.end(), name) != skins.end();
}

// With no settings folder at all there is nowhere to keep it, and nothing
// to say.
static void keepskin(const std::string &name)
{
    std::string why;
    if (!settingsfolder().empty() && !writesetting(keptfile, name + "\n", why))
        printf("Could not keep the choice of skin: %s\n", why.c_str());
}

// Why name, read from skin.txt, is no plain skin name that R could have
// written, or "" when it is one.  The name is looked at as the loader will
// use it: a NUL would cut it short there, so a name holding one is no name
// at all, however long the rest.
static std::string notakeptname(const std::string &name)
{
    std::string file = settingsfolder() + keptfile;
    if (name.find('\0') != std::string::npos)
        return file + " holds a NUL byte, which no skin's name has";
    if (!skinnamefits(name))
        return file + " holds a name longer than a skin's name may be";
    if (!installed(name))
        return file + " names no installed skin";
    return "";
}

// The kept skin's name, when there is one that names an installed skin.
// skin.txt may hold anything: only what R could have written passes.
static bool keptskin(std::string &name)
{
    std::string why;
    int got = readsetting(keptfile, name, longestskinname + 2, why);
    if (got < 0)
        printf("Not using the kept skin: %s\n", why.c_str());
    if (got <= 0)
        return false;
    if (!name.empty() && name[name.size() - 1] == '\n')
        name.erase(name.size() - 1);
    why = notakeptname(name);
    if (!why.empty()) {
        printf("Not using the kept skin: %s\n", why.c_str());
        return false;
    }
    return true;
}

// Each skin is tried once a start: one that failed fails again, and a
// second try would only print its failure twice.
static bool tryskin(const char *name, const std::string &failed)
{
    return failed != name && loadskin(name);
}

// A skin named on the command line is the one asked for: when it fails,
// the default skin stands in for it, never the kept one.  Without a name
// the kept skin comes first, then the default skin.
void chooseskin(int argc, char **argv, const char *defaultskin)
{
    if (argc == 2) {
        printf("About to try loadskin\n");
        if (loadskin(argv[1]))
            return;
        printf("\n\nFailed to Load skin\n\n");
        if (tryskin(defaultskin, argv[1]))
            return;
        printf("Couldn't load the request skin, unable to load default either\n");
        requestedskinfailed();
    }
    std::string kept, failed;
    if (keptskin(kept)) {
        if (loadskin(kept.c_str()))
            return;
        printf("Not using the kept skin: it did not load\n");
        failed = kept;
    }
    if (tryskin(defaultskin, failed))
        return;
    printf("No skin provided and couldn't load the default skin");
    defaultskinfailed();
}

// The whole screen in the new skin, the win line of a game just ended
// included, in one flip.
static void drawagain()
{
    redrawscreen();
    drawwinline();
    if (SDL_Flip(screen) == -1)
        printf("Error flipping the screen after changing the skin\n");
}

// The skin in place can no longer be loaded, and R has tried every other
// installed skin, the default one among them: the game ends on the failure
// screen it would show at start, without trying any skin a second time.
static void startover(const std::string &lost)
{
    printf("The skin %s no longer loads, and no other skin does\n", lost.c_str());
    if (lost == "default") {
        printf("No skin provided and couldn't load the default skin");
        defaultskinfailed();
    } else {
        printf("Couldn't load the request skin, unable to load default either\n");
        requestedskinfailed();
    }
}

void nextskin()
{
    std::vector<std::string> skins = installedskins();
    std::string current = loadedskin;
    size_t n = skins.size(), first = 0;
    while (first < n && !bytesbefore(current, skins[first]))
        first++;
    for (size_t i = 0; i < n; i++) {
        const std::string &name = skins[(first + i) % n];
        if (name == current || !replaceskin(name.c_str()))
            continue;
        keepskin(name);
        drawagain();
        return;
    }
    // Loading the present skin again finds out whether it still can be.
    if (replaceskin(current.c_str())) {
        drawagain();
        return;
    }
    startover(current);
}
