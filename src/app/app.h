// app.h -- the main loop, the button dispatch and the pauses
#ifndef NOUGHTS_APP_H
#define NOUGHTS_APP_H

#include "platform/platform.h"

#include <SDL.h>

extern SDL_Joystick *joy;  // joystick 0 when one could be opened; never read afterwards

// What wait does to block: sleeps ms milliseconds, or less when a quit
// event waits in the queue (quitasked), unless a test or a soak run puts
// something quicker or recording in its place.  Never changed by the game.
extern void (*delayhook)(Uint32 ms);

// Blocks the program for ms milliseconds, or until it is asked to quit.
void wait(long ms);

// What the loop's own waits (the pause, the repaints) block in, and the
// clock they go by: waitforinput and SDL_GetTicks, unless a test puts a
// recording wait and a clock of its own in their place.  Never changed by
// the game.
extern InputWaitResult (*waithook)(long ms, Uint32 mask);
extern Uint32 (*clockhook)();

// Whether a quit event (the window closed, SIGTERM, SIGHUP, SIGINT) waits
// in the queue: looked at, not taken, so that whoever drains the queue
// next still sees it.
bool quitasked();

// Acts on one event as the main loop does, the panel redraw included.
// Sets quit for Start or a quit event.
void handleevent(const SDL_Event &event, bool &quit);

// One pass of the main loop: drains the event queue, then runs the computer
// turn once unless Start or a quit event was among the events.  When
// nothing is left to do it blocks for the next event instead of spinning.
void mainpass(bool &quit);

// After a video mode is set: the screen as it stands is presented again a
// few times over the next seconds (100 ms, then each gap twice the last, up
// to 3.2 s) while the game waits for the pad.  On KMS/DRM a picture
// presented while the display still takes the mode, or while the last one
// is still being flipped, can be dropped, and an idle game draws nothing
// more that would take its place.
void repaintsoon();

// Runs passes until Start or a quit event.
void mainloop();

// Waits until Start has been pressed or the program is asked to quit (a quit
// event: the window closed, SIGINT or SIGTERM), then drains the queue.  Every
// other event is dropped.  Prints each, when given, for every Start press
// and quit event taken from the queue.  Returns true when a quit event was among the events
// taken.
bool waitforstart(const char *each);

// Shows a failure screen of white lines and waits for Start or a quit event;
// never returns.  Exits with status.
void failurescreen(const char *const lines[], const SDL_Rect positions[], int count, int status);

// The two failure screens of a game left with no skin: a named skin and
// the default one both failed (status 7), or the default one alone (8).
void requestedskinfailed();
void defaultskinfailed();

// Acts on the command line's options before anything starts: --help and
// --version print and exit 0, an unknown option (a word beginning with '-')
// exits 2 with a line on stderr.  The first "--" is taken out, and what
// follows it is never an option.  Returns the argument count left.
int readoptions(int argc, char **argv);

// Loads the skin to start with: the one named on the command line (argc 2)
// and then "default", or without a name the one kept from an earlier run
// and then "default"; never one skin twice.  Shows a failure screen when
// none loads.
void chooseskin(int argc, char **argv, const char *defaultskin);

// R in setup mode: puts the installed skin after the present one in place,
// wrapping after the last, passing over any that does not load, redraws the
// whole screen in it and keeps its name for the next run.  When no other
// skin loads the present one stays; when that one no longer loads either,
// the failure screen is shown that start would show.
void nextskin();

#endif
