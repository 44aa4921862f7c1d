// inputdevices.cpp -- the game's own readers of the input devices it reads through SDL, and the watch on their folder
//
// A wait cannot block on SDL's own descriptors: SDL does not give them out,
// and reading from one would take events from SDL.  But every reader of an
// evdev device (or of a joystick or raw HID device) gets its own copy of
// each event, so the game opens a second reader of each device that SDL, or
// the OpenDingux layer, has open, and blocks on those: when one of them has
// something to read, SDL has the same to read.  Which devices those are, the
// process's own open files say (/proc/self/fd), whatever SDL's version or
// the way it found them.
#include "platform/inputdevices.h"

#include "platform/platform.h"
#include "platform/waitcalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct Reader {
    std::string path;
    int fd;     // the game's own reader; -1 when it could not be opened or its device hung up
    int error;  // why it could not be opened; 0 when it was, or it hung up, or the device went
    bool seen;  // open in the process at the last look
};

static std::vector<Reader> readers;
static int watch = -1;          // inotify on inputfolder
static int openfileserror = 0;  // why the process's open files could not be read; 0 when they could

static bool ours(int fd)
{
    if (fd == watch)
        return true;
    for (size_t i = 0; i < readers.size(); i++)
        if (readers[i].fd == fd)
            return true;
    return false;
}

static bool startswith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

static bool inputpath(const std::string &path)
{
    return startswith(path, std::string(inputfolder) + "/") || startswith(path, "/dev/hidraw");
}

static void hangup(Reader &reader)
{
    if (reader.fd >= 0)
        close(reader.fd);
    reader.fd = -1;
    reader.error = 0;
}

// Opens the game's reader of a device.  Anything but a device or a pipe,
// a plain file above all, would be ready at every poll and never block.
static void openreader(Reader &reader)
{
    reader.fd = open(reader.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    reader.error = reader.fd < 0 ? errno : 0;
    // Gone between the look and the open: nothing left to read.
    if (reader.error == ENOENT)
        reader.error = 0;
    if (reader.fd < 0)
        return;
    struct stat status;
    if (fstat(reader.fd, &status) != 0)
        reader.error = errno;
    else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))
        return;
    else
        reader.error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
    close(reader.fd);
    reader.fd = -1;
}

// The input device that the process's descriptor fd is open on; "" for any
// other file.  A device whose node has gone ("... (deleted)") is no longer
// a path to open.
static std::string devicebehind(const char *fd)
{
    std::string link = std::string("/proc/self/fd/") + fd;
    char target[PATH_MAX];
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return "";
    std::string path(target, size_t(length));
    static const std::string deleted = " (deleted)";
    if (path.size() >= deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        return "";
    return inputpath(path) ? path : "";
}

static void sawdevice(const std::string &path)
{
    for (size_t i = 0; i < readers.size(); i++)
        if (readers[i].path == path) {
            readers[i].seen = true;
            return;
        }
    Reader reader;
    reader.path = path;
    reader.seen = true;
    openreader(reader);
    readers.push_back(reader);
}

void lookatdevices()
{
    for (size_t i = 0; i < readers.size(); i++)
        readers[i].seen = false;
    DIR *dir = opendir("/proc/self/fd");
    openfileserror = dir ? 0 : errno;
    if (dir) {
        int own = dirfd(dir);
        while (dirent *entry = readdir(dir)) {
            char *end;
            long fd = strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end || fd == own || ours(int(fd)))
                continue;
            std::string path = devicebehind(entry->d_name);
            if (!path.empty())
                sawdevice(path);
        }
        closedir(dir);
    }
    // Keeps the readers of devices still open, whatever their order.
    size_t kept = 0;
    for (size_t i = 0; i < readers.size(); i++) {
        if (readers[i].seen)
            readers[kept++] = readers[i];
        else if (readers[i].fd >= 0)
            close(readers[i].fd);
    }
    readers.resize(kept);
}

void draindevices()
{
    char buffer[1024];
    for (size_t i = 0; i < readers.size(); i++) {
        while (readers[i].fd >= 0) {
            ssize_t got = read(readers[i].fd, buffer, sizeof buffer);
            if (got > 0)
                continue;
            // The device gone (ENODEV), or a pipe's last writer (0).
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                hangup(readers[i]);
            break;
        }
    }
}

const char *unreadabledevice(int &error)
{
    if (openfileserror) {
        error = openfileserror;
        return "/proc/self/fd";
    }
    for (size_t i = 0; i < readers.size(); i++)
        if (readers[i].fd < 0 && readers[i].error) {
            error = readers[i].error;
            return readers[i].path.c_str();
        }
    return NULL;
}

int devicepollfds(pollfd *fds, int max)
{
    int count = 0;
    for (size_t i = 0; i < readers.size() && count < max; i++)
        if (readers[i].fd >= 0) {
            fds[count].fd = readers[i].fd;
            fds[count].events = POLLIN;
            fds[count].revents = 0;
            count++;
        }
    return count;
}

void devicespolled(const pollfd *fds, int count)
{
    for (int n = 0; n < count; n++) {
        if (!(fds[n].revents & (POLLERR | POLLHUP | POLLNVAL)))
            continue;
        for (size_t i = 0; i < readers.size(); i++)
            if (readers[i].fd == fds[n].fd)
                hangup(readers[i]);
    }
}

bool watchinputfolder()
{
    if (watch >= 0)
        return true;
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return false;
    // A device node is made by the kernel and then given its owner and
    // permissions by udev: either may be what lets it be read.
    if (inotify_add_watch(watch, inputfolder, IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        int error = errno;
        close(watch);
        watch = -1;
        errno = error;
        return false;
    }
    return true;
}

int inputfolderwatch()
{
    return watch;
}

bool inputfolderchanged()
{
    if (watch < 0)
        return false;
    char buffer[4096];
    bool changed = false;
    while (read(watch, buffer, sizeof buffer) > 0)
        changed = true;
    if (!changed)
        return false;
    // Those that could not be read, or hung up, may be new devices now, or
    // readable: the next look opens them again.
    size_t kept = 0;
    for (size_t i = 0; i < readers.size(); i++)
        if (readers[i].fd >= 0)
            readers[kept++] = readers[i];
    readers.resize(kept);
    return true;
}

void closedevices()
{
    for (size_t i = 0; i < readers.size(); i++)
        if (readers[i].fd >= 0)
            close(readers[i].fd);
    readers.clear();
    if (watch >= 0)
        close(watch);
    watch = -1;
    openfileserror = 0;
}
