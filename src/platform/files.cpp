// files.cpp -- which files the game may open without waiting on someone else
#include "platform/platform.h"

#include <sys/stat.h>

bool safetoopen(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return true;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}
