// settings.cpp -- where the game keeps what it remembers between runs, and how a setting is written
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The folder that holds the game's own folder: XDG_CONFIG_HOME, or
// ~/.config; XDG says to ignore a relative XDG_CONFIG_HOME.
static std::string configbase()
{
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char *home = getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config";
    return "";
}

std::string settingsfolder()
{
    std::string base = configbase();
    return base.empty() ? base : base + "/noughts/";
}

static std::string reason(const char *what, const std::string &path)
{
    return std::string(what) + " " + path + ": " + strerror(errno);
}

int readsetting(const char *name, std::string &text, size_t limit, std::string &why)
{
    std::string folder = settingsfolder();
    if (folder.empty())
        return 0;
    std::string path = folder + name;
    // Not blocking: a pipe put in the file's place must not hold the game.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        why = reason("cannot open", path);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = path + " is no ordinary file";
        return -1;
    }
    text.clear();
    char buffer[256];
    while (text.size() < limit) {
        size_t want = limit - text.size() < sizeof buffer ? limit - text.size() : sizeof buffer;
        ssize_t got = read(fd, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = reason("cannot read", path);
            close(fd);
            return -1;
        }
        if (got == 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(fd);
    return 1;
}

// mkdir that is content with a folder already there.
static bool makefolder(const std::string &path, mode_t mode, std::string &why)
{
    if (mkdir(path.c_str(), mode) == 0 || errno == EEXIST)
        return true;
    why = reason("cannot make", path);
    return false;
}

// The game writes into its own folder only.  One it made is a real folder;
// a link in that place points wherever whoever made it chose, and writing
// through it would put the game's file there.
static bool ownfolder(const std::string &path, std::string &why)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        why = path + " is a link to another folder, and the game writes only into a folder of its own";
        return false;
    }
    return true;
}

static bool writeall(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writesetting(const char *name, const std::string &text, std::string &why)
{
    std::string base = configbase();
    if (base.empty()) {
        why = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::string folder = settingsfolder();
    std::string own = folder.substr(0, folder.size() - 1);
    if (!makefolder(base, 0700, why) || !makefolder(own, 0755, why) || !ownfolder(own, why))
        return false;
    std::string path = folder + name;
    // mkstemp makes a file of its own, never one already there nor a link's
    // target; the rename then replaces whatever stood under the name.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    int fd = mkstemp(&tmpl[0]);
    std::string temporary(&tmpl[0]);
    if (fd < 0) {
        why = reason("cannot write in", folder);
        return false;
    }
    bool ok = fchmod(fd, 0644) == 0 && writeall(fd, text) && fsync(fd) == 0;
    if (!ok)
        why = reason("cannot write", temporary);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = reason("cannot write", temporary);
    }
    // Looked at again: a link put in the folder's place since would take the
    // rename along with it.
    if (ok && !ownfolder(own, why))
        ok = false;
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = reason("cannot rename to", path);
    }
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}
