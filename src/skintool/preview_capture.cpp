// preview_capture.cpp -- the game's output kept apart, and its failure lines found
#include "skintool/preview_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

int scratchfd = -1;   // where standard output goes while captured
int savedfd = -1;     // the real standard output meanwhile
std::string scratchdir;  // the folder of the scratch file, for messages
std::string lost;        // why the last capture lost lines, or ""
void (*exithandler)(const std::string &) = nullptr;

void atprocessexit()
{
    if (scratchfd < 0)
        return;
    std::string captured = endcapture();
    if (exithandler)
        exithandler(captured);
}

std::string readall(int fd)
{
    std::string text;
    char buffer[65536];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(fd, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, size_t(n));
        at += n;
    }
    return text;
}

bool startswith(const std::string &s, const char *prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// Lines the loader prints while all goes well; what is left are its failure
// messages and its font fall-back.
const char *const progress[] = {
    "ENTERED loadskin", "Skin name:", "Now making string", "So full path is:",
    "We opened the file!", "Just read in:", "'=' is at position:", "Value of the config is:",
    "so main file is:", "so ox file is:", "so diag1 file is:", "so diag2 file is:",
    "so Font file is:", "File to load:", "loadedImage was not NULL", "Alpha Cols- R:",
    "totalcnt=", "Counts matched", "Trying to open font:", "At size:",
};

bool isprogress(const std::string &line)
{
    if (line.empty())
        return true;
    for (const char *p : progress)
        if (startswith(line, p))
            return true;
    return false;
}

// The file a progress line names, if it names one.
bool namedfile(const std::string &line, std::string &file)
{
    const char *const naming[] = {"so main file is:", "so ox file is:", "so diag1 file is:",
                                  "so diag2 file is:", "so Font file is:", "File to load:"};
    for (const char *p : naming)
        if (startswith(line, p)) {
            file = line.substr(strlen(p));
            return true;
        }
    return false;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

}  // namespace

bool startcapture(std::string &why, void (*onexit)(const std::string &))
{
    static bool registered = false;
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/noughts-skin.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::string("cannot make a scratch file in ") + (tmp && *tmp ? tmp : "/tmp") + ": " + strerror(errno);
        return false;
    }
    unlink(name.data());
    scratchdir = tmp && *tmp ? tmp : "/tmp";
    lost.clear();
    fflush(stdout);
    clearerr(stdout);
    savedfd = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    scratchfd = fd;
    exithandler = onexit;
    if (!registered) {
        atexit(atprocessexit);
        registered = true;
    }
    return true;
}

std::string endcapture()
{
    if (scratchfd < 0)
        return "";
    // A full file system fails the writes of the game's lines somewhere in
    // the middle; what is kept then says nothing for sure.
    errno = 0;
    if (fflush(stdout) != 0 || ferror(stdout)) {
        lost = "its lines could not be kept in a scratch file in " + scratchdir + ": " +
               (errno ? strerror(errno) : "a write failed");
        clearerr(stdout);
    }
    dup2(savedfd, STDOUT_FILENO);
    close(savedfd);
    std::string text = readall(scratchfd);
    close(scratchfd);
    scratchfd = savedfd = -1;
    return text;
}

std::string capturelost()
{
    return lost;
}

std::vector<LoaderLine> loaderproblems(const std::string &captured)
{
    std::vector<LoaderLine> problems;
    int configline = 0;
    std::string text, file;
    for (const std::string &line : lines(captured)) {
        if (startswith(line, "Just read in:")) {
            configline++;
            text = line.substr(strlen("Just read in:"));
            file.clear();
        } else if (startswith(line, "totalcnt=")) {
            // Past the last line of config.txt: what follows is about the whole skin.
            configline = 0;
            text.clear();
            file.clear();
        }
        namedfile(line, file);
        if (!isprogress(line))
            problems.push_back({line, configline, configline ? text : "", file});
    }
    return problems;
}

bool loadercounts(const std::string &captured, int &total, int &count)
{
    for (const std::string &line : lines(captured))
        if (sscanf(line.c_str(), "totalcnt=%d cnt=%d", &total, &count) == 2)
            return true;
    return false;
}

void loaderfont(const std::string &captured, std::string &path, int &size)
{
    path.clear();
    size = 0;
    for (const std::string &line : lines(captured)) {
        if (startswith(line, "Trying to open font:"))
            path = line.substr(strlen("Trying to open font:"));
        else if (startswith(line, "At size:"))
            size = atoi(line.c_str() + strlen("At size:"));
    }
}
