// inputdevices.h -- the game's own readers of the input devices it reads through SDL, and the watch on their folder
#ifndef NOUGHTS_INPUTDEVICES_H
#define NOUGHTS_INPUTDEVICES_H

#include <poll.h>

// Follows the input devices the process has open under inputfolder (and
// /dev/hidraw*, a game controller SDL 2 reads past evdev): a reader of the
// game's own is opened for each one new, and closed for each one SDL no
// longer has open.  The game's own readers and watch are passed over.
void lookatdevices();

// Reads away whatever the game's readers hold, so that what comes after
// wakes the next wait; closes a reader whose device has gone.
void draindevices();

// A device that SDL reads and the game cannot: its path, and in error why;
// NULL when there is none.
const char *unreadabledevice(int &error);

// Fills fds with the readers, for poll; returns how many, at most max.
int devicepollfds(pollfd *fds, int max);

// After poll: closes the readers whose devices hung up, which poll would
// otherwise report again at once for ever.
void devicespolled(const pollfd *fds, int count);

// Watches inputfolder for devices that appear or change; false, with errno
// set, when it cannot be watched.
bool watchinputfolder();

// The watch's descriptor, for poll; -1 when there is none.
int inputfolderwatch();

// Reads the watch's news: true when something appeared or changed in the
// folder since the last call.  The readers that could not be opened or hung
// up are then tried again.
bool inputfolderchanged();

// Closes every reader and the watch.
void closedevices();

#endif
