// menu.cpp -- handing the machine back to the platform's menu
#include "platform/platform.h"

#include <cstdio>
#include <unistd.h>

void runmenu()
{
    // The menu replaces this process and its unwritten output with it.
    fflush(stdout);
    if (chdir(NOUGHTS_MENU_DIR) != 0) {
        // Nothing to do: the menu is tried all the same.
    }
    execl(NOUGHTS_MENU_PROGRAM, NOUGHTS_MENU_PROGRAM, (char *)NULL);
}
