// main.cpp -- noughts-skin, the skin author's tool: checks skins and renders
// previews of them with the game's own loader and drawing code.
#include "skintool/check.h"
#include "skintool/preview.h"

#include <cstdio>
#include <cstring>

static void usage(FILE *out)
{
    fprintf(out,
            "usage: noughts-skin check [--strict] NAME|DIR...\n"
            "       noughts-skin preview NAME|DIR OUTDIR\n"
            "\n"
            "Works from any folder.  A NAME is looked for in skins/ of the working\n"
            "directory, then in $XDG_DATA_HOME/noughts/skins (else\n"
            "~/.local/share/noughts/skins), then among the skins shipped with the\n"
            "game; a DIR (a path with a '/', such as ./myskin) is taken as it stands.\n"
            "\n"
            "  check    report every mistake in each skin's config.txt and files;\n"
            "           exit 0 when clean or warnings only, 1 on errors,\n"
            "           2 on warnings with --strict\n"
            "  preview  render the skin's screens into PNG files in OUTDIR\n");
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage(stderr);
        return 64;
    }
    const char *command = argv[1];
    if (!strcmp(command, "-h") || !strcmp(command, "--help") || !strcmp(command, "help")) {
        usage(stdout);
        return 0;
    }
    if (!strcmp(command, "check"))
        return checkcommand(argc - 2, argv + 2);
    if (!strcmp(command, "preview"))
        return previewcommand(argc - 2, argv + 2);
    fprintf(stderr, "noughts-skin: unknown command '%s'\n\n", command);
    usage(stderr);
    return 64;
}
