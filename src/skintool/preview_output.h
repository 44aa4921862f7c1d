// preview_output.h -- the preview's pictures written as files of its own:
// into the output folder opened once, so that whatever later takes the
// folder's name (a link above all) cannot lead a picture anywhere else;
// each picture whole under a new temporary name and renamed into place
// only once every one of them was written; never through a link, into a
// pipe or device, or into the skin's own folder; and no temporary file left
// behind when the tool is stopped
#ifndef NOUGHTS_SKINTOOL_PREVIEW_OUTPUT_H
#define NOUGHTS_SKINTOOL_PREVIEW_OUTPUT_H

#include "skintool/preview_picture.h"

#include <string>
#include <utility>
#include <vector>

// OUTDIR as given, without the trailing slashes of "new/" ("/" stays).
std::string outdirpath(const std::string &arg);

// Whether OUTDIR is the folder skindir or lies inside it, where the
// pictures could replace the skin's own art; links are followed on both
// sides.  False when skindir does not exist.
bool insidefolder(const std::string &outdir, const std::string &skindir);

// Makes the folder dir when it is missing and opens it: every later step
// works in the folder opened here.  Refuses, with why, a dir that is a
// symbolic link or no folder.
bool openoutdir(const std::string &dir, std::string &why);

// Closes the folder openoutdir opened.
void closeoutdir();

// Whether the opened folder is the folder skindir or lies inside it, found
// by the folders themselves rather than their names.
bool outdirinside(const std::string &skindir);

// Whether NAME.png in the opened folder is free for a picture: nothing
// there, or a plain file; otherwise false, with why.
bool picturereplaceable(const std::string &name, std::string &why);

typedef std::vector<std::pair<std::string, Picture>> NamedPictures;

// Writes every picture as NAME.png in the opened folder, all or none: each
// into a new temporary file first, and only when all of them were written
// whole are they renamed over their names.  A failed write (a full disk
// above all) leaves no picture and no temporary file, and failed names the
// picture and why the reason.  Should a rename fail after others were made,
// replaced lists the pictures already in place.
bool writepictures(const NamedPictures &pictures, std::string &failed, std::string &why,
                   std::vector<std::string> &replaced);

// From now on SIGINT and SIGTERM end the tool at once, by that signal,
// after removing the temporary files being written.  Call it after SDL has
// started: the library's own handlers would only queue a quit event that
// the preview never reads.
void stoponsignals();

#endif
