// check.cpp -- noughts-skin check
#include "skintool/check.h"

#include <cstdio>

int checkcommand(int, char **)
{
    fprintf(stderr, "noughts-skin: check is not built yet\n");
    return 1;
}
