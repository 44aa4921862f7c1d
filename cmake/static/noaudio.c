/* noaudio.c -- SDL's ALSA and PulseAudio drivers, left out of a static link */
#include "drivers.h"

/* Debian ships libasound and libpulse as shared libraries only, yet SDL's
 * static archive calls them from these two drivers.  Defined here, the
 * drivers' own objects are never taken from the archive, and neither
 * library is needed.  Without a sound driver SDL_Init still succeeds, as on
 * a machine with no sound device; only SDL_OpenAudio would fail, and the
 * game plays no sound. */
const struct sdldriver ALSA_bootstrap = {"alsa", "ALSA (not in this build)", noughts_driverabsent, 0};
const struct sdldriver PULSE_bootstrap = {"pulse", "PulseAudio (not in this build)", noughts_driverabsent, 0};
