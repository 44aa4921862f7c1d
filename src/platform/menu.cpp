// menu.cpp -- handing the machine back to the platform's menu
#include "platform/platform.h"

#include <cstdio>
#include <unistd.h>

// The build names the menu (NOUGHTS_MENU_DIR and NOUGHTS_MENU_PROGRAM in
// CMake); a compile without those settings gets the handheld's own, and an
// empty program means there is no menu to hand over to.
#ifndef NOUGHTS_MENU_DIR
#define NOUGHTS_MENU_DIR "/usr/gp2x"
#endif
#ifndef NOUGHTS_MENU_PROGRAM
#define NOUGHTS_MENU_PROGRAM "/usr/gp2x/gp2xmenu"
#endif

void runmenu()
{
    if (!*NOUGHTS_MENU_PROGRAM)
        return;
    // The menu replaces this process and its unwritten output with it.
    fflush(stdout);
    if (chdir(NOUGHTS_MENU_DIR) != 0) {
        // Nothing to do: the menu is tried all the same.
    }
    execl(NOUGHTS_MENU_PROGRAM, NOUGHTS_MENU_PROGRAM, (char *)NULL);
}
