// skinplace.cpp -- where noughts-skin finds a skin it is given by name
#include "skintool/skinplace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool isdir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isfile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string userskins()
{
    const char *xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/noughts/skins";
    const char *home = getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/noughts/skins";
    return "";
}

std::string tooldir()
{
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return "";
    std::string exe(buffer.data(), size_t(n));
    return exe.substr(0, exe.rfind('/'));
}

// The game's data folders beside the tool: the flat layout keeps skins/
// and quib.ttf in the tool's own folder, the package in its data folder.
std::vector<std::string> datafolders()
{
    std::vector<std::string> folders;
    std::string here = tooldir();
    if (here.empty())
        return folders;
    folders.push_back(here);
#ifdef NOUGHTS_TOOL_DATA
    // Named as a person would write it: /usr/share/..., not /usr/games/../share/...
    folders.push_back(std::filesystem::path(here + "/" NOUGHTS_TOOL_DATA).lexically_normal().string());
#endif
    return folders;
}

}  // namespace

std::vector<std::string> skinfolders()
{
    std::vector<std::string> folders;
    folders.push_back("skins");
    std::string user = userskins();
    if (!user.empty())
        folders.push_back(user);
    for (const std::string &data : datafolders())
        folders.push_back(data + "/skins");
    return folders;
}

std::string findskin(const std::string &arg)
{
    if (arg.find('/') != std::string::npos) {
        std::string dir = arg;
        while (dir.size() > 1 && dir[dir.size() - 1] == '/')
            dir.erase(dir.size() - 1);
        return dir;
    }
    for (const std::string &folder : skinfolders())
        if (isdir(folder + "/" + arg))
            return folder + "/" + arg;
    return "skins/" + arg;
}

std::vector<FoundSkin> installedskins()
{
    std::vector<FoundSkin> found;
    std::vector<std::string> seen;  // each folder once, however it is reached
    for (const std::string &folder : skinfolders()) {
        std::error_code error;
        std::string real = std::filesystem::canonical(folder, error).string();
        if (error || std::find(seen.begin(), seen.end(), real) != seen.end())
            continue;
        seen.push_back(real);
        DIR *d = opendir(folder.c_str());
        if (!d)
            continue;
        std::vector<std::string> names;
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            // Hidden folders are no skins, to the game either.
            if (!name.empty() && name[0] != '.' && isdir(folder + "/" + name))
                names.push_back(name);
        }
        closedir(d);
        for (const std::string &name : names) {
            std::vector<FoundSkin>::iterator known = found.begin();
            while (known != found.end() && known->name != name)
                ++known;
            if (known == found.end())
                found.push_back(FoundSkin{name, folder + "/" + name, {}});
            else
                known->hidden.push_back(folder + "/" + name);
        }
    }
    std::sort(found.begin(), found.end(), [](const FoundSkin &a, const FoundSkin &b) {
        return strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return found;
}

size_t namedistance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t up = row[j];
            bool same = std::tolower((unsigned char)a[i - 1]) == std::tolower((unsigned char)b[j - 1]);
            row[j] = std::min(std::min(row[j] + 1, row[j - 1] + 1), diag + (same ? 0 : 1));
            diag = up;
        }
    }
    return row[b.size()];
}

std::vector<std::string> unknownskinnotes(const std::string &name)
{
    std::vector<std::string> notes;
    std::vector<FoundSkin> skins = installedskins();
    // Close means a slip of the keys: at most a third of the name wrong.
    size_t best = name.size() / 3 + 1;
    std::string nearest;
    for (const FoundSkin &skin : skins) {
        size_t d = namedistance(name, skin.name);
        if (d > 0 && d <= best && (d < best || nearest.empty())) {
            best = d;
            nearest = skin.name;
        }
    }
    if (!nearest.empty())
        notes.push_back("did you mean '" + nearest + "'?");
    std::string names;
    for (const FoundSkin &skin : skins)
        names += (names.empty() ? "" : ", ") + skin.name;
    if (skins.empty())
        notes.push_back("no skins are installed: " + searchorder());
    else
        notes.push_back("the installed skins are " + names + "; `noughts-skin list` shows their folders");
    return notes;
}

std::string lastresortfont()
{
    if (isfile("quib.ttf"))
        return "quib.ttf";
    for (const std::string &data : datafolders())
        if (isfile(data + "/quib.ttf"))
            return data + "/quib.ttf";
    return "";
}

std::string searchorder()
{
    return "a NAME is looked for in skins/ of the working directory, then in "
           "$XDG_DATA_HOME/noughts/skins (else ~/.local/share/noughts/skins), then among the "
           "skins shipped with the game";
}

namespace {

std::string stagedir;  // the temporary folder while a skin is staged
std::string camefrom;  // the working directory before it

// The stage's entries, deepest first, as plain strings that a signal
// handler may read: only written while no stage is up.
char stagedentries[4][4096];
volatile sig_atomic_t stagedcount = 0;

void notestage(const std::string &name)
{
    std::string entries[4] = {stagedir + "/skins/" + name, stagedir + "/quib.ttf", stagedir + "/skins", stagedir};
    for (int i = 0; i < 4; i++)
        if (entries[i].size() >= sizeof stagedentries[i])
            return;
    for (int i = 0; i < 4; i++)
        memcpy(stagedentries[i], entries[i].c_str(), entries[i].size() + 1);
    stagedcount = 4;
}

void removestage()
{
    if (stagedir.empty())
        return;
    if (chdir(camefrom.c_str()) != 0) {
        // Removing by absolute path needs no particular working directory.
    }
    stagedcount = 0;
    std::error_code ignored;
    // Removes the links, never what they point to.
    std::filesystem::remove_all(stagedir, ignored);
    stagedir.clear();
}

}  // namespace

bool stageskin(const std::string &dir, const std::string &name, std::string &why)
{
    std::error_code error;
    std::string target = std::filesystem::absolute(dir, error).string();
    std::string quib = lastresortfont();
    if (!quib.empty())
        quib = std::filesystem::absolute(quib, error).string();
    camefrom = std::filesystem::current_path(error).string();
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/noughts-skin.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        why = "cannot make a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " + strerror(errno);
        return false;
    }
    stagedir = buffer.data();
    static bool registered = false;
    if (!registered)
        atexit(removestage);
    registered = true;
    std::string skins = stagedir + "/skins";
    bool ok = mkdir(skins.c_str(), 0700) == 0 && symlink(target.c_str(), (skins + "/" + name).c_str()) == 0 &&
              (quib.empty() || symlink(quib.c_str(), (stagedir + "/quib.ttf").c_str()) == 0) &&
              chdir(stagedir.c_str()) == 0;
    if (!ok) {
        why = "cannot lay the skin out in " + stagedir + ": " + strerror(errno);
        removestage();
    } else {
        notestage(name);
    }
    return ok;
}

void unstageonsignal()
{
    // unlink and rmdir only, which a signal handler may call; the links go,
    // never what they point to.
    if (stagedcount != 4)
        return;
    unlink(stagedentries[0]);
    unlink(stagedentries[1]);
    rmdir(stagedentries[2]);
    rmdir(stagedentries[3]);
}

void unstageskin()
{
    removestage();
}

std::string toolfolder()
{
    return tooldir();
}

std::string packagedatafolder()
{
#ifdef NOUGHTS_TOOL_DATA
    std::string here = tooldir();
    if (!here.empty() && isdir(here + "/" NOUGHTS_TOOL_DATA "/skins"))
        return std::filesystem::path(here + "/" NOUGHTS_TOOL_DATA).lexically_normal().string();
#endif
    return "";
}

std::string userskinfolder()
{
    return userskins();
}
