// preview.cpp -- noughts-skin preview
#include "skintool/preview.h"

#include <cstdio>

int previewcommand(int, char **)
{
    fprintf(stderr, "noughts-skin: preview is not built yet\n");
    return 1;
}
