/* drivers.h -- the shape of an entry in SDL 1.2's tables of video and audio drivers */
#ifndef NOUGHTS_STATIC_DRIVERS_H
#define NOUGHTS_STATIC_DRIVERS_H

/* SDL 1.2 lists its drivers as tables of these, one global per driver
 * (X11_bootstrap, ALSA_bootstrap...), and tries each in turn, creating only
 * a driver whose available() says yes.  The layout is that of SDL 1.2's
 * video and audio bootstraps alike, unchanged since SDL 1.2.0. */
struct sdldriver {
    const char *name;
    const char *desc;
    int (*available)(void);
    void *(*create)(int devindex);
};

/* Says no: the driver is never tried, so never created. */
int noughts_driverabsent(void);

#endif
