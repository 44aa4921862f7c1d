// preview_output.cpp -- the preview's picture files, written whole and never
// over what is not the preview's own
#include "skintool/preview_output.h"

#include "skintool/skinplace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The temporary file being written, for the signal handler to remove: only
// written while no signal can look at it half made.
char tempname[4096];
volatile sig_atomic_t temphere = 0;

void onsignal(int sig)
{
    if (temphere)
        unlink(tempname);
    unstageonsignal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void forgettemp()
{
    temphere = 0;
}

bool writeto(int fd, const Picture &picture, std::string &why)
{
    FILE *out = fdopen(fd, "wb");
    if (!out) {
        why = strerror(errno);
        close(fd);
        return false;
    }
    bool ok = writepng(picture, out, why);
    if (fflush(out) != 0 && ok) {
        why = strerror(errno);
        ok = false;
    }
    if (fclose(out) != 0 && ok) {
        why = strerror(errno);
        ok = false;
    }
    return ok;
}

// What stands at a picture's name that the preview must not replace.
std::string notreplaceable(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return "";
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, and the preview replaces only plain files it may have made";
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    return "it is a named pipe, socket or device, and the preview replaces only plain files it may have made";
}

}  // namespace

std::string outdirpath(const std::string &arg)
{
    std::string dir = arg;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool insidefolder(const std::string &outdir, const std::string &skindir)
{
    std::error_code error;
    fs::path skin = fs::canonical(skindir, error);
    if (error)
        return false;
    fs::path out = fs::weakly_canonical(fs::absolute(outdir, error), error);
    if (error)
        return false;
    fs::path::iterator o = out.begin();
    for (fs::path::iterator s = skin.begin(); s != skin.end(); ++s, ++o)
        if (o == out.end() || *o != *s)
            return false;
    return true;
}

bool picturereplaceable(const std::string &dir, const std::string &name, std::string &why)
{
    why = notreplaceable(dir + "/" + name + ".png");
    return why.empty();
}

bool writepicture(const std::string &dir, const std::string &name, const Picture &picture, std::string &why)
{
    std::string path = dir + "/" + name + ".png";
    why = notreplaceable(path);
    if (!why.empty())
        return false;
    std::string pattern = dir + "/." + name + ".png.XXXXXX";
    if (pattern.size() >= sizeof tempname) {
        why = "the folder's path is too long";
        return false;
    }
    std::vector<char> made(pattern.begin(), pattern.end());
    made.push_back('\0');
    // mkstemp creates the file new (O_EXCL): nothing already there, a link
    // least of all, is opened.
    int fd = mkstemp(made.data());
    if (fd < 0) {
        why = std::string("cannot make a temporary file there: ") + strerror(errno);
        return false;
    }
    memcpy(tempname, made.data(), made.size());
    temphere = 1;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    bool ok = writeto(fd, picture, why);
    if (ok) {
        // Looked at again just before the rename, which replaces the entry
        // itself and never what a link points to.
        why = notreplaceable(path);
        ok = why.empty();
    }
    if (ok && rename(tempname, path.c_str()) != 0) {
        why = strerror(errno);
        ok = false;
    }
    if (!ok)
        unlink(tempname);
    forgettemp();
    return ok;
}

void stoponsignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
