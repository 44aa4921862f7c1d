// skintool.h -- the skin tool run by the tests, as a person runs it
#ifndef NOUGHTS_TESTS_SKINTOOL_H
#define NOUGHTS_TESTS_SKINTOOL_H

#include <string>

// What a run of the skin tool gave: its exit status (-1 when it did not
// exit) and its standard output and error together.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the skin tool with args (a shell's words) in the working directory.
ToolRun runskintool(const std::string &args);

#endif
