// files.cpp -- which files the game may open without waiting on someone else,
// and how much of one it reads
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

bool safetoopen(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return true;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

int readbounded(const char *path, size_t limit, std::string &bytes)
{
    bytes.clear();
    if (!safetoopen(path)) {
        errno = EINVAL;
        return -1;
    }
    FILE *f = fopen(path, "rb");
    if (!f)
        return -1;
    char chunk[65536];
    int result = 1;
    for (;;) {
        // One byte past the limit tells a file that ends there from one
        // that goes on.
        size_t want = limit + 1 - bytes.size();
        if (want > sizeof chunk)
            want = sizeof chunk;
        size_t got = fread(chunk, 1, want, f);
        bytes.append(chunk, got);
        if (bytes.size() > limit) {
            bytes.resize(limit);
            result = 0;
            break;
        }
        if (got < want) {
            // A directory, or a read that failed: errno holds the reason.
            if (ferror(f))
                result = -1;
            break;
        }
    }
    int saved = errno;
    fclose(f);
    errno = saved;
    return result;
}
