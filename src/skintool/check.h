// check.h -- noughts-skin check: names every mistake in a skin
#ifndef NOUGHTS_SKINTOOL_CHECK_H
#define NOUGHTS_SKINTOOL_CHECK_H

// Runs "noughts-skin check" on the arguments after the command word.
// Returns the exit status: 0 clean or warnings only, 1 errors, 2 warnings
// under --strict or for a bad command line.
int checkcommand(int argc, char **argv);

#endif
