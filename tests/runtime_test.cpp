// Which SDL 1.2 runtime the tests run on.  The test command runs every test
// on classic SDL 1.2 and again on sdl12-compat (SDL 1.2 over SDL 2), and
// names the runtime of each pass in NOUGHTS_EXPECT_SDL; a runtime missing
// from the machine must fail here, not turn one pass into a copy of the other.
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The path of the first library mapped into this process whose path holds
// part, or "" when none is.
std::string mapped(const std::string &part)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t path = line.find('/');
        if (path != std::string::npos && line.find(part, path) != std::string::npos)
            return line.substr(path);
    }
    return "";
}

struct Runtime {
    const char *name;
    bool oversdl2;  // sdl12-compat runs on SDL 2 and reports 1.2.50 or later
};

const Runtime runtimes[] = {
    {"classic", false},
    {"compat", true},
};

}  // namespace

TEST(SdlRuntime, IsTheOneThisPassExpects)
{
    const char *expected = getenv("NOUGHTS_EXPECT_SDL");
    if (!expected || !*expected)
        GTEST_SKIP() << "NOUGHTS_EXPECT_SDL is not set; tools/test.sh sets it to compat or classic";
    const Runtime *want = nullptr;
    for (const Runtime &r : runtimes)
        if (std::string(expected) == r.name)
            want = &r;
    ASSERT_NE(want, nullptr) << "NOUGHTS_EXPECT_SDL is '" << expected << "'; it must be compat or classic";

    startvideo();
    const SDL_version *v = SDL_Linked_Version();
    std::ostringstream found;
    found << "SDL " << int(v->major) << "." << int(v->minor) << "." << int(v->patch) << " from '"
          << mapped("libSDL-1.2.so") << "', SDL 2 " << (mapped("libSDL2-2.0.so").empty() ? "not " : "")
          << "loaded (sdl12-compat comes with Debian's libsdl1.2-compat, in /usr/lib/<triplet>/sdl12-compat)";
    SCOPED_TRACE(found.str());
    EXPECT_EQ(v->major, 1);
    EXPECT_EQ(v->minor, 2);
    EXPECT_EQ(v->patch >= 50, want->oversdl2) << "this pass should run on " << want->name;
    EXPECT_EQ(!mapped("libSDL2-2.0.so").empty(), want->oversdl2) << "this pass should run on " << want->name;
}
