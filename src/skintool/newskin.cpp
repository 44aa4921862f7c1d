// newskin.cpp -- noughts-skin new: a new skin, a copy of another, made whole
// or not at all where the game will find it, with the steps that follow
#include "skintool/newskin.h"

#include "skin/skin.h"
#include "skintool/skinplace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char usagetext[] =
    "usage: noughts-skin new [--] NAME|DIR [FROM]\n"
    "\n"
    "Makes the skin NAME, a copy of the skin FROM (without it, of default),\n"
    "where the game finds it, and says where and why: in skins/ of the game's\n"
    "folder when this noughts-skin belongs to a game laid out in a folder\n"
    "(cmake --install, a build's dist/), in the user's own skin folder\n"
    "$XDG_DATA_HOME/noughts/skins (else ~/.local/share/noughts/skins) when it\n"
    "is the installed package's.  A DIR (a path with a '/', such as ./mine) is\n"
    "made as it stands.  Nothing is replaced: a NAME that is taken, by a skin\n"
    "anywhere a NAME is looked for or by anything at all in the folder, is\n"
    "refused.  FROM is found as check finds a skin.  Then it prints the next\n"
    "steps: edit, check, preview and play.\n"
    "\n"
    "Exit status: 0 made, 1 not made, 2 a bad command line or name.\n";

// Where a new skin goes, and what plays it.
struct Place {
    fs::path folder;   // the skin's folder goes in here
    std::string why;   // why here, for people
    fs::path tool;     // the noughts-skin that finds the skin by its name, or empty
    fs::path play;     // the program that plays it: a launcher that scales the window when there is one
    bool bare = false; // play is the game itself, in a window of the handheld's size
};

bool isdir(const fs::path &path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isfile(const fs::path &path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A path as the user would type it from here: relative below the working
// directory, absolute elsewhere.
std::string shown(const fs::path &path)
{
    std::error_code error;
    fs::path here = fs::current_path(error);
    fs::path absolute = fs::absolute(path, error).lexically_normal();
    fs::path relative = absolute.lexically_relative(here);
    if (!error && !relative.empty() && *relative.begin() != ".." && relative != ".")
        return relative.string();
    return absolute.string();
}

// A word as a shell reads it back: quoted when it holds anything but
// letters, digits and a few harmless marks.
std::string shellword(const std::string &word)
{
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && (isalnum((unsigned char)c) || strchr("._+-/=:,@%~", c));
    if (plain && word[0] != '~')
        return word;
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// How to start program from here: its bare name when PATH finds it by
// that, else its path.
std::string command(const fs::path &program)
{
    const char *path = getenv("PATH");
    std::string name = program.filename().string();
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? dirs.size() + 1 : end + 1;
        if (dir.empty() || dir[0] != '/' || !isfile(fs::path(dir) / name) || access((dir + "/" + name).c_str(), X_OK))
            continue;
        std::error_code error;
        // The first the shell finds is the one it runs.
        if (fs::equivalent(fs::path(dir) / name, program, error))
            return name;
        break;
    }
    std::string where = shown(program);
    if (where.find('/') == std::string::npos)
        where = "./" + where;
    return shellword(where);
}

// A laid-out game, the program `noughts` with its skins/ beside it: the
// flat layout of `cmake --install`, which a build's launcher plays from
// its dist/.
Place gamefolder(const fs::path &game, const std::string &why)
{
    Place place;
    place.folder = game / "skins";
    place.why = why;
    if (isfile(game / "noughts-skin"))
        place.tool = game / "noughts-skin";
    fs::path launcher = game.parent_path() / "noughts-run";
    if (game.filename() == "dist" && isfile(launcher)) {
        place.play = launcher;
    } else {
        place.play = game / "noughts";
        place.bare = true;
    }
    return place;
}

// Where the game that this program belongs to finds a new skin; false,
// with why, when that cannot be told.
bool findplace(Place &place, std::string &why)
{
    fs::path here = toolfolder();
    if (here.empty()) {
        why = "cannot tell where this program lies, nor so which game it belongs to";
        return false;
    }
    if (isdir(here / "skins") && isfile(here / "noughts")) {
        place = gamefolder(here, "the game laid out in " + shown(here) + ", which this noughts-skin belongs to, "
                                 "reads its skins from there");
        return true;
    }
    if (isfile(here / "noughts-run") && isdir(here / "dist" / "skins") && isfile(here / "dist" / "noughts")) {
        place = gamefolder(here / "dist", shown(here / "noughts-run") + ", the launcher of this build, plays the "
                                          "game laid out in " + shown(here / "dist") + " with its skins from there");
        return true;
    }
    std::string data = packagedatafolder();
    if (!data.empty()) {
        std::string user = userskinfolder();
        if (user.empty()) {
            why = "the game is installed, and its launcher finds a user's skins in $XDG_DATA_HOME/noughts/skins "
                  "(else ~/.local/share/noughts/skins), but neither XDG_DATA_HOME nor HOME is set";
            return false;
        }
        place.folder = user;
        place.why = "the game is installed, its own skins in " + data + "/skins, which belong to the system; its "
                    "launcher " + shown(here / "noughts") + " adds the skins in this folder, the user's own";
        place.tool = here / "noughts-skin";
        place.play = here / "noughts";
        return true;
    }
    why = "this noughts-skin (" + shown(here) + ") belongs to no game laid out with its skins/ and to no installed "
          "package, so it cannot tell where a game would find a new skin";
    return false;
}

// Makes folder and the folders above it that are missing, as the XDG
// base directories ask: private.
bool makefolders(const fs::path &folder, std::string &why)
{
    if (isdir(folder))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !makefolders(folder.parent_path(), why))
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + shown(folder) + ": " + strerror(errno);
        return false;
    }
    if (!isdir(folder)) {
        why = shown(folder) + " is there, and is no folder";
        return false;
    }
    return true;
}

// What stands at path, for a message; "" when nothing does.
std::string whatisthere(const fs::path &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return "";
    if (S_ISLNK(st.st_mode))
        return "a symbolic link";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISREG(st.st_mode))
        return "a file";
    return "a named pipe, socket or device";
}

volatile sig_atomic_t stopsignal = 0;

void onstop(int sig)
{
    stopsignal = sig;
}

// Copies the skin folder from into the new folder to, file by file:
// folders and the contents of regular files (a link to one included).
bool copyskin(const fs::path &from, const fs::path &to, std::string &why)
{
    std::error_code error;
    fs::recursive_directory_iterator it(from, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (stopsignal) {
            why = "stopped by a signal";
            return false;
        }
        fs::path source = it->path();
        fs::path target = to / source.lexically_relative(from);
        fs::file_status status = fs::status(source, error);
        if (error)
            break;
        if (fs::is_directory(status) && it->is_symlink()) {
            why = shown(source) + " is a link to a folder, which a skin does not need; nothing was copied";
            return false;
        }
        if (fs::is_directory(status)) {
            fs::create_directory(target, error);
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(source, target, fs::copy_options::none, error);
            // A copy of a read-only file is still the author's to edit.
            if (!error)
                fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
        } else {
            why = shown(source) + " is neither a file nor a folder (a named pipe, socket or device); nothing was copied";
            return false;
        }
        if (error) {
            why = "cannot copy " + shown(source) + ": " + error.message();
            return false;
        }
    }
    if (error) {
        why = "cannot read " + shown(from) + ": " + error.message();
        return false;
    }
    return true;
}

// Puts the finished folder made at its name, never over anything there:
// a name taken meanwhile is refused, not replaced.
bool putinplace(const fs::path &made, const fs::path &name, std::string &why)
{
    if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        why = shown(name) + " was made meanwhile, by something else; it was left as it is";
    else
        why = "cannot rename the copy to " + shown(name) + ": " + strerror(errno);
    return false;
}

// Copies from into folder/name by way of a hidden temporary folder beside
// it, which the game does not take for a skin: a copy cut short leaves
// nothing at name, and nothing half-made behind.
bool makeskin(const fs::path &from, const fs::path &folder, const std::string &name, std::string &why)
{
    std::string pattern = (folder / ("." + name + ".new-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        why = "cannot make a folder in " + shown(folder) + ": " + strerror(errno);
        return false;
    }
    fs::path made = buffer.data();
    struct sigaction action, oldint, oldterm, oldhup;
    memset(&action, 0, sizeof action);
    action.sa_handler = onstop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldint);
    sigaction(SIGTERM, &action, &oldterm);
    sigaction(SIGHUP, &action, &oldhup);
    mode_t mask = umask(0);
    umask(mask);
    bool ok = copyskin(from, made, why) && chmod(made.c_str(), 0777 & ~mask) == 0 && !stopsignal &&
              putinplace(made, folder / name, why);
    if (!ok) {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    }
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGTERM, &oldterm, nullptr);
    sigaction(SIGHUP, &oldhup, nullptr);
    if (stopsignal && !ok)
        raise(stopsignal);
    return ok;
}

// The skin of that name a NAME already finds, elsewhere than at path.
std::string othersameskin(const std::string &name, const fs::path &path)
{
    for (const FoundSkin &skin : installedskins()) {
        if (skin.name != name)
            continue;
        std::error_code error;
        if (!fs::equivalent(skin.folder, path, error))
            return skin.folder;
    }
    return "";
}

// A command's words: the program, then each argument quoted; a skin name
// beginning with '-' after "--", which both programs take as the end of
// their options.
std::string line(const std::string &program, const std::vector<std::string> &words)
{
    std::string out = program;
    for (const std::string &word : words)
        out += " " + (word.size() > 1 && word[0] == '-' ? "-- " + shellword(word) : shellword(word));
    return out;
}

void nextsteps(const Place &place, const fs::path &skin, const std::string &name, bool named)
{
    // The tool that finds the skin by its name, else this one by its path.
    fs::path tool = place.tool.empty() ? fs::path(toolfolder()) / "noughts-skin" : place.tool;
    std::string arg = named ? name : shown(skin);
    if (arg.find('/') == std::string::npos && !named)
        arg = "./" + arg;
    std::string outdir = "~/" + name + "-preview";
    printf("\nNext steps:\n");
    printf("  1. Change its config.txt and the images that names:\n       %s\n"
           "     (the file's remarks and the skin guide, docs/skins.md, installed as\n"
           "     /usr/share/doc/noughts/skins.md.gz, say what each line means)\n",
           shellword(shown(skin / "config.txt")).c_str());
    printf("  2. Check it as the game reads it:\n       %s\n", line(command(tool), {"check", arg}).c_str());
    printf("  3. Draw its screens, then open %s/all-screens.png first:\n       %s %s\n", outdir.c_str(),
           line(command(tool), {"preview", arg}).c_str(), outdir.c_str());
    if (!named) {
        printf("  4. Play it: the game finds skins only in skins/ of its folder and, installed,\n"
               "     in the user's skin folder; noughts-skin new NAME, without a '/', makes\n"
               "     the skin where the game finds it.\n");
    } else if (place.bare) {
        printf("  4. Play it, in a window of the handheld's 320x240:\n       cd %s && ./noughts%s\n",
               shellword(shown(place.play.parent_path())).c_str(), line("", {name}).c_str());
    } else {
        printf("  4. Play it, in a window scaled to the screen:\n       %s\n", line(command(place.play), {name}).c_str());
    }
}

}  // namespace

int newcommand(int argc, char **argv)
{
    std::vector<std::string> args;
    bool options = true;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (options && (arg == "--help" || arg == "-h")) {
            fputs(usagetext, stdout);
            return 0;
        }
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            fprintf(stderr, "noughts-skin new: unknown option '%s'\n", arg.c_str());
            fputs(usagetext, stderr);
            return 2;
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty() || args.size() > 2) {
        fprintf(stderr, "noughts-skin new: name the new skin, and at most one skin to copy\n");
        fputs(usagetext, stderr);
        return 2;
    }
    bool named = args[0].find('/') == std::string::npos;
    fs::path given = fs::path(args[0]).lexically_normal();
    if (!named && !given.has_filename())
        given = given.parent_path();
    std::string name = named ? args[0] : given.filename().string();
    std::string problem = skinnameproblem(name);
    if (!problem.empty()) {
        fprintf(stderr, "noughts-skin new: '%s' cannot be a skin's name: %s\n", name.c_str(), problem.c_str());
        return 2;
    }

    std::string fromarg = args.size() > 1 ? args[1] : "default";
    fs::path from = findskin(fromarg);
    if (!isfile(from / "config.txt")) {
        fprintf(stderr, "noughts-skin new: error: %s is no skin to copy: it has no config.txt\n", shown(from).c_str());
        if (fromarg.find('/') == std::string::npos)
            for (const std::string &note : unknownskinnotes(fromarg))
                fprintf(stderr, "note: %s\n", note.c_str());
        return 1;
    }

    Place place;
    std::string why;
    if (named && !findplace(place, why)) {
        fprintf(stderr, "noughts-skin new: error: %s\n", why.c_str());
        fprintf(stderr, "note: run the noughts-skin of the game that is to play the skin, or name a folder:\n"
                        "      noughts-skin new ./%s\n", name.c_str());
        return 1;
    }
    if (!named) {
        place.folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
        place.why = "as given";
    }
    fs::path skin = place.folder / name;
    std::string there = whatisthere(skin);
    if (!there.empty()) {
        fprintf(stderr, "noughts-skin new: error: %s is already there, %s; nothing was made\n", shown(skin).c_str(),
                there.c_str());
        fprintf(stderr, "note: choose another name, or move that out of the way first\n");
        return 1;
    }
    std::string other = named ? othersameskin(name, skin) : "";
    if (!other.empty()) {
        fprintf(stderr, "noughts-skin new: error: there is a skin '%s' already, in %s: the two would hide one another; "
                        "nothing was made\n",
                name.c_str(), other.c_str());
        fprintf(stderr, "note: choose another name (`noughts-skin list` names every skin)\n");
        return 1;
    }
    if (!makefolders(place.folder, why) || !makeskin(from, place.folder, name, why)) {
        fprintf(stderr, "noughts-skin new: error: %s; nothing was made\n", why.c_str());
        return 1;
    }
    printf("noughts-skin: made the skin '%s' in %s, a copy of '%s' (%s)\n", name.c_str(), shown(skin).c_str(),
           from.filename().c_str(), shown(from).c_str());
    if (named)
        printf("%s: %s\n", shown(place.folder).c_str(), place.why.c_str());
    nextsteps(place, skin, name, named);
    return 0;
}
