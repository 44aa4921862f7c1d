/* absent.c -- the answer of every driver left out of a static link */
#include "drivers.h"

int noughts_driverabsent(void)
{
    return 0;
}
