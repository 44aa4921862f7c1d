// main.cpp -- noughts-skin, the skin author's tool: starts new skins, checks
// skins, renders previews of them with the game's own loader and drawing
// code, and lists the installed ones.
#include "skintool/check.h"
#include "skintool/newskin.h"
#include "skintool/preview.h"
#include "skintool/skinplace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef NOUGHTS_VERSION
// Used when the build does not define the macro itself; `--version` then prints "noughts-skin
// unknown".
#define NOUGHTS_VERSION "unknown"
#endif

// The caller picks the stream: stdout when help was asked for, so it can be piped, and stderr when
// the command line was bad, so it stays out of a pipe.
static void usage(FILE *out)
{
    fprintf(out,
            "usage: noughts-skin new [--] NAME|DIR [FROM]\n"
            "       noughts-skin check [--strict] NAME|DIR...\n"
            "       noughts-skin preview NAME|DIR OUTDIR\n"
            "       noughts-skin list\n"
            "       noughts-skin help [COMMAND]\n"
            "       noughts-skin --version\n"
            "\n"
            "Works from any folder.  A NAME is looked for in skins/ of the working\n"
            "directory, then in $XDG_DATA_HOME/noughts/skins (else\n"
            "~/.local/share/noughts/skins), then among the skins shipped with the\n"
            "game; a DIR (a path with a '/', such as ./myskin) is taken as it stands.\n"
            "\n"
            "  new      make the skin NAME, a copy of FROM (default: default), where\n"
            "           the game finds it, and print the next steps\n"
            "  check    report every mistake in each skin's config.txt and files;\n"
            "           exit 0 when clean or warnings only, 1 on errors,\n"
            "           2 on warnings with --strict\n"
            "  preview  render the skin's screens into PNG files in OUTDIR, and all\n"
            "           of them on one sheet, all-screens.png\n"
            "  list     name every skin a NAME finds, with its folder\n"
            "  help     this text, or the help of one command\n"
            "\n"
            "Exit status 2: a bad command line.\n");
}

// Prints only; the exit status is left to main, which returns 2 after it.
static void unknowncommand(const char *command)
{
    fprintf(stderr, "noughts-skin: unknown command '%s'\n", command);
    const char *commands[] = {"new", "check", "preview", "list", "help"};
    // The suggestion is the first entry in array order at a distance of 2 or less, not the nearest
    // one, so the order of the array matters when two are close.
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
        if (namedistance(command, commands[i]) <= 2) {
            fprintf(stderr, "noughts-skin: did you mean '%s'?\n", commands[i]);
            break;
        }
    fprintf(stderr, "Try 'noughts-skin help'.\n");
}

// Every skin a NAME finds, one a line, with the folders of any it hides.
static int listcommand(int argc, char **argv)
{
    // argc counts only the words after `list`, so argv[0] is the first of them; it is read only
    // once argc is known to be 1.
    if (argc == 1 && (!strcmp(argv[0], "--help") || !strcmp(argv[0], "-h"))) {
        printf("usage: noughts-skin list\n\nNames every skin a NAME finds, in byte order, with the folder it is\n"
               "found in; a skin of the same name further down the search order is hidden\n"
               "by it, to the tool and to the game's desktop launcher alike.\n");
        return 0;
    }
    if (argc != 0) {
        fprintf(stderr, "noughts-skin list: takes no arguments\nusage: noughts-skin list\n");
        return 2;
    }
    std::vector<FoundSkin> skins = installedskins();
    // Finding no skins is an answer, not an error: it says where was searched and exits 0.
    if (skins.empty()) {
        printf("no skins: %s\n", searchorder().c_str());
        return 0;
    }
    // Width of the name column, in bytes: with "default" and "mine" it is 7, so "mine" gets three
    // spaces of padding before the two that separate the columns. The rows of hidden folders print
    // an empty name at the same width.
    size_t width = 0;
    for (const FoundSkin &skin : skins)
        width = std::max(width, skin.name.size());
    for (const FoundSkin &skin : skins) {
        printf("%-*s  %s\n", int(width), skin.name.c_str(), skin.folder.c_str());
        for (const std::string &hidden : skin.hidden)
            printf("%-*s  (hides %s)\n", int(width), "", hidden.c_str());
    }
    return 0;
}

// Expects a command that known() accepts, since whatever is not matched here ends up in
// listcommand. A new command needs a branch here and an entry in known().
static int run(const std::string &command, int argc, char **argv)
{
    if (command == "new")
        return newcommand(argc, argv);
    if (command == "check")
        return checkcommand(argc, argv);
    if (command == "preview")
        return previewcommand(argc, argv);
    return listcommand(argc, argv);
}

// `help` is left out because main answers it itself and run() has no branch for it.
static bool known(const std::string &command)
{
    return command == "new" || command == "check" || command == "preview" || command == "list";
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    std::string command = argv[1];
    // A bare `help` stops here; with a word after it, argc is 3 or more and it goes on to the
    // branch below.
    if (command == "-h" || command == "--help" || (command == "help" && argc == 2)) {
        usage(stdout);
        return 0;
    }
    if (command == "--version" || command == "-V") {
        printf("noughts-skin %s\n", NOUGHTS_VERSION);
        return 0;
    }
    if (command == "help") {
        if (argc == 3 && known(argv[2])) {
            // `help check` is run as `check --help`, so each command keeps its own help text. The
            // word sits in a local array because argv holds pointers to writable chars, and the
            // list ends in NULL as main's does.
            char help[] = "--help";
            char *args[] = {help, NULL};
            return run(argv[2], 1, args);
        }
        if (argc == 3 && std::string(argv[2]) == "help") {
            usage(stdout);
            return 0;
        }
        if (argc == 3)
            unknowncommand(argv[2]);
        else
            fprintf(stderr, "usage: noughts-skin help [COMMAND]\n");
        return 2;
    }
    // Drops the program and command names: `noughts-skin check --strict mine` has argc 4 and
    // passes on 2 words, starting at `--strict`.
    if (known(command))
        return run(command, argc - 2, argv + 2);
    unknowncommand(command.c_str());
    return 2;
}
