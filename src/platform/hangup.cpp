// hangup.cpp -- SIGHUP (a closed terminal, a front-end ending its session)
// ends the game as SIGTERM does
#include "platform/platform.h"

#include <csignal>
#include <cstddef>
#include <cstring>

#include <signal.h>

// Whatever SIGTERM does at this moment: the SDL library's handler, which
// queues a quit event, while SDL runs, and the end of the process before
// and after.  SDL 2 under sdl12-compat handles SIGINT and SIGTERM alone
// and would pass SIGHUP over, so the handler cannot simply be shared.
static void onhangup(int)
{
    raise(SIGTERM);
}

void quitonhangup()
{
    struct sigaction hangup;
    // Ignored by whoever started the game (nohup): it stays ignored.
    if (sigaction(SIGHUP, NULL, &hangup) != 0 || hangup.sa_handler == SIG_IGN)
        return;
    memset(&hangup, 0, sizeof hangup);
    hangup.sa_handler = onhangup;
    sigemptyset(&hangup.sa_mask);
    hangup.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangup, NULL);
}
