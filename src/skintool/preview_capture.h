// preview_capture.h -- keeps the game's own output off the tool's, and reads
// what went wrong out of it
//
// The game's loader and drawing code report on standard output, line by
// line, as the game does.  The preview runs that code with standard output
// sent to a scratch file, so that none of it passes as the tool's own
// output, and afterwards picks the loader's failure lines out from among
// its progress lines.
#ifndef NOUGHTS_SKINTOOL_PREVIEW_CAPTURE_H
#define NOUGHTS_SKINTOOL_PREVIEW_CAPTURE_H

#include <string>
#include <vector>

// Sends standard output to a scratch file until endcapture.  If the process
// exits in between (the game's code ends the program when it cannot go on),
// onexit, when set, is called with what was captured, after standard output
// has been given back.  Returns false, with why, when no scratch file could
// be made.
bool startcapture(std::string &why, void (*onexit)(const std::string &captured));

// Gives standard output back and returns everything written to it since
// startcapture.
std::string endcapture();

// Why the last capture lost some of the lines written to it (the scratch
// file's file system full, say), or "" when it kept them all.
std::string capturelost();

// One line of the loader's output that is not a progress line: a failure
// message, or a font fall-back.
struct LoaderLine {
    std::string message;  // the line as printed, without its line feed
    int configline;       // 1-based line of config.txt being read then, or 0
    std::string text;     // that line of config.txt as the loader echoed it
    std::string file;     // the last file the loader named for that line, or ""
};

// Everything the loader printed that is not progress, in order.
std::vector<LoaderLine> loaderproblems(const std::string &captured);

// The two numbers of the loader's "totalcnt=%i cnt=%i" line; false when it
// printed none.
bool loadercounts(const std::string &captured, int &total, int &count);

// The font path and size of the loader's "Trying to open font:" and
// "At size:" lines, or empty and 0.
void loaderfont(const std::string &captured, std::string &path, int &size);

#endif
