// preview_output.h -- the preview's pictures written as files of its own:
// each whole under a new temporary name in OUTDIR and then renamed into
// place, never through a link, into a pipe or device, or into the skin's
// own folder, and no temporary file left behind when the tool is stopped
#ifndef NOUGHTS_SKINTOOL_PREVIEW_OUTPUT_H
#define NOUGHTS_SKINTOOL_PREVIEW_OUTPUT_H

#include "skintool/preview_picture.h"

#include <string>

// OUTDIR as given, without the trailing slashes of "new/" ("/" stays).
std::string outdirpath(const std::string &arg);

// Whether OUTDIR is the folder skindir or lies inside it, where the
// pictures could replace the skin's own art; links are followed on both
// sides.  False when skindir does not exist.
bool insidefolder(const std::string &outdir, const std::string &skindir);

// Whether dir/NAME.png is free for a picture: nothing there, or a plain
// file; otherwise false, with why.
bool picturereplaceable(const std::string &dir, const std::string &name, std::string &why);

// Writes the picture as dir/NAME.png: into a new temporary file in dir, then
// renamed over NAME.png.  Refuses, with why, to replace anything at that
// name that is not a plain file (a link, a pipe, a folder, a device); a
// failed write leaves no temporary file.
bool writepicture(const std::string &dir, const std::string &name, const Picture &picture, std::string &why);

// From now on SIGINT and SIGTERM end the tool at once, by that signal,
// after removing a temporary file being written.  Call it after SDL has
// started: the library's own handlers would only queue a quit event that
// the preview never reads.
void stoponsignals();

#endif
