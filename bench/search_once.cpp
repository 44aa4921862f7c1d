// The fast search's table filled as at the game's start-up, then one move by
// the fast search and the same move by the plain recursion, on one position:
// the run that tools/callgrind-search.sh counts instructions over.  Exits non-zero when the two disagree, as a count of a wrong answer
// means nothing.
//
// usage: search_once [POSITION]   (a name from positions.h; default empty)
#include "ai/ai.h"
#include "game/game.h"
#include "positions.h"
#include "support/reference_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const char *wanted = argc > 1 ? argv[1] : "empty";
    for (const benchposition &p : benchpositions) {
        if (std::strcmp(p.name, wanted) != 0)
            continue;
        std::copy(p.board, p.board + 9, whatswhere);
        fillscores();
        int fast = make_comp_move(p.mark);
        int reference = reference_make_comp_move(p.board, p.mark);
        std::printf("%s: fast plays %d, reference plays %d\n", p.name, fast, reference);
        return fast == reference ? 0 : 1;
    }
    std::fprintf(stderr, "no position named %s\n", wanted);
    return 2;
}
