// skinplace.h -- where noughts-skin finds a skin it is given by name
#ifndef NOUGHTS_SKINTOOL_SKINPLACE_H
#define NOUGHTS_SKINTOOL_SKINPLACE_H

#include <string>
#include <vector>

// The folders a skin NAME is looked for in, in order: skins/ of the working
// directory, the user's own ($XDG_DATA_HOME/noughts/skins, else
// ~/.local/share/noughts/skins), then the shipped skins beside the tool
// (skins/ in its own folder, or the package's data folder).  Only folders
// that can be named are listed; they need not exist.
std::vector<std::string> skinfolders();

// The folder of the skin arg: arg itself when it holds a '/', else the
// first folder NAME of skinfolders() that is a directory, else skins/NAME.
std::string findskin(const std::string &arg);

// A skin that a NAME finds: its name, the folder it is found in, and the
// folders of further skins of that name that it hides.
struct FoundSkin {
    std::string name;
    std::string folder;
    std::vector<std::string> hidden;
};

// Every skin a NAME finds, in byte order of the names.
std::vector<FoundSkin> installedskins();

// Notes for a NAME that finds no skin: the skin whose name is closest, if
// one is close, and the names that would work.
std::vector<std::string> unknownskinnotes(const std::string &name);

// The edit distance between a and b (insertions, deletions, changes), case
// folded.
size_t namedistance(const std::string &a, const std::string &b);

// The last-resort font the game would have beside the skin: quib.ttf in
// the working directory, else the shipped one; empty when there is none.
std::string lastresortfont();

// One line for --help and notes: the folders a NAME is looked for in.
std::string searchorder();

// The game's loader reads skins/NAME of the working directory.  This gives
// it the skin in the folder dir under the name name: a fresh temporary
// folder holding skins/NAME, a link to dir, and quib.ttf, a link to
// lastresortfont(), becomes the working directory until the process ends
// or unstageskin is called, and is then removed.  False, with why, when it
// cannot be made.
bool stageskin(const std::string &dir, const std::string &name, std::string &why);
void unstageskin();

// Removes a staged skin's folder from a signal handler, where unstageskin
// may not run.
void unstageonsignal();

// The folder this program lies in, or "" when it cannot be known.
std::string toolfolder();

// The data folder of the installed game's package, with the shipped skins
// in its skins/, when this program is the package's; else "".
std::string packagedatafolder();

// The user's own skin folder, $XDG_DATA_HOME/noughts/skins (else
// ~/.local/share/noughts/skins), or "" when neither can be named.
std::string userskinfolder();

#endif
