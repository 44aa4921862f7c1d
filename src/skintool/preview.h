// preview.h -- noughts-skin preview: renders a skin's screens to PNG files
#ifndef NOUGHTS_SKINTOOL_PREVIEW_H
#define NOUGHTS_SKINTOOL_PREVIEW_H

// Runs "noughts-skin preview" on the arguments after the command word.
// Returns the exit status: 0 when every picture was written, non-zero when
// the skin would not load or a picture could not be written.
int previewcommand(int argc, char **argv);

#endif
