// skintool.cpp -- the skin tool run by the tests, as a person runs it
#include "support/skintool.h"

#include <cstdio>
#include <sys/wait.h>

ToolRun runskintool(const std::string &args)
{
    std::string command = std::string(NOUGHTS_SKIN_BIN) + " " + args + " 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return {-1, ""};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
