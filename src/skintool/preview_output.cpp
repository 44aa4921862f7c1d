// preview_output.cpp -- the preview's picture files, written whole, all
// together, into the folder opened once, and never over what is not the
// preview's own
#include "skintool/preview_output.h"

#include "skintool/skinplace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int outfd = -1;

// The temporary files being written, in the opened folder, for the signal
// handler to remove: a name is complete before the count takes it in.
const int mosttemps = 64;
char tempnames[mosttemps][128];
volatile sig_atomic_t tempcount = 0;

void onsignal(int sig)
{
    for (int i = 0; i < tempcount; i++)
        unlinkat(outfd, tempnames[i], 0);
    unstageonsignal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void removetemps()
{
    for (int i = 0; i < tempcount; i++)
        unlinkat(outfd, tempnames[i], 0);
    tempcount = 0;
}

// What stands at a picture's name that the preview must not replace.
std::string notreplaceable(const std::string &file)
{
    struct stat st;
    if (fstatat(outfd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode))
        return "";
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, and the preview replaces only plain files it may have made";
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    return "it is a named pipe, socket or device, and the preview replaces only plain files it may have made";
}

bool writebytes(int fd, const std::vector<unsigned char> &bytes, std::string &why)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// A new file of its own in the opened folder, named after the picture,
// as mkstemp makes one: created here (O_EXCL), so nothing already there, a
// link least of all, is opened.  Its name goes into the table.
int newtemp(const std::string &name, std::string &why)
{
    static unsigned seed = unsigned(time(nullptr)) ^ unsigned(getpid()) << 16;
    std::string stem = "." + name + ".png.";
    if (tempcount >= mosttemps || stem.size() + 7 > sizeof tempnames[0]) {
        why = "too many pictures or too long a name";
        return -1;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string temp = stem;
        for (int i = 0; i < 6; i++)
            temp += letters[rand_r(&seed) % (sizeof letters - 1)];
        memcpy(tempnames[tempcount], temp.c_str(), temp.size() + 1);
        int fd = openat(outfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempcount = tempcount + 1;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    why = std::string("cannot make a temporary file there: ") + strerror(errno);
    return -1;
}

// One picture into a temporary file; the write error is the system's own
// ("No space left on device"), not the PNG library's.
bool writetemp(const std::string &name, const Picture &picture, std::string &why)
{
    std::vector<unsigned char> bytes;
    if (!encodepng(picture, bytes, why))
        return false;
    int fd = newtemp(name, why);
    if (fd < 0)
        return false;
    bool ok = writebytes(fd, bytes, why);
    if (close(fd) != 0 && ok) {
        why = strerror(errno);
        ok = false;
    }
    return ok;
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

bool openoutdir(const std::string &dir, std::string &why)
{
    closeoutdir();
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        why = std::string("cannot make it: ") + strerror(errno);
        return false;
    }
    outfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (outfd >= 0)
        return true;
    struct stat st;
    if (errno == ELOOP || (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
        why = "it is a symbolic link; name the folder it leads to";
    else if (errno == ENOTDIR)
        why = "it exists and is not a directory";
    else
        why = std::string("cannot open it: ") + strerror(errno);
    return false;
}

void closeoutdir()
{
    if (outfd >= 0)
        close(outfd);
    outfd = -1;
}

bool outdirinside(const std::string &skindir)
{
    struct stat skin, here;
    if (outfd < 0 || stat(skindir.c_str(), &skin) != 0)
        return false;
    int fd = dup(outfd);
    bool inside = false;
    // Up through the parents to the root, whose parent is itself.
    while (fd >= 0 && fstat(fd, &here) == 0) {
        if (here.st_dev == skin.st_dev && here.st_ino == skin.st_ino) {
            inside = true;
            break;
        }
        int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat up;
        bool top = parent < 0 || fstat(parent, &up) != 0 || (up.st_dev == here.st_dev && up.st_ino == here.st_ino);
        close(fd);
        fd = parent;
        if (top)
            break;
    }
    if (fd >= 0)
        close(fd);
    return inside;
}

bool picturereplaceable(const std::string &name, std::string &why)
{
    why = notreplaceable(name + ".png");
    return why.empty();
}

bool writepictures(const NamedPictures &pictures, std::string &failed, std::string &why,
                   std::vector<std::string> &replaced)
{
    replaced.clear();
    tempcount = 0;
    for (const auto &[name, picture] : pictures) {
        if (!writetemp(name, picture, why)) {
            failed = name;
            removetemps();
            return false;
        }
    }
    // Looked at again just before the renames, which replace the entries
    // themselves and never what a link points to.
    for (const auto &[name, picture] : pictures) {
        if (!picturereplaceable(name, why)) {
            failed = name;
            removetemps();
            return false;
        }
    }
    for (size_t i = 0; i < pictures.size(); i++) {
        std::string file = pictures[i].first + ".png";
        if (renameat(outfd, tempnames[i], outfd, file.c_str()) != 0) {
            failed = pictures[i].first;
            why = strerror(errno);
            // The ones not yet in place go; those in place stay, named.
            for (size_t j = i; j < pictures.size(); j++)
                unlinkat(outfd, tempnames[j], 0);
            tempcount = 0;
            return false;
        }
        replaced.push_back(file);
    }
    tempcount = 0;
    return true;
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
