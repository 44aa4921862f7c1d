/* nox11.c -- SDL's X11, DGA and libcaca video drivers, left out of a static link */
#include "drivers.h"

/* A handheld draws to its framebuffer; the X11 and libcaca libraries these
 * drivers pull in would make most of a static program.  Defined here, the
 * drivers' own objects are never taken from SDL's archive, and nothing of
 * X11 or libcaca is linked. */
const struct sdldriver X11_bootstrap = {"x11", "X11 (not in this build)", noughts_driverabsent, 0};
const struct sdldriver DGA_bootstrap = {"dga", "DGA (not in this build)", noughts_driverabsent, 0};
const struct sdldriver CACA_bootstrap = {"caca", "libcaca (not in this build)", noughts_driverabsent, 0};
