// waitcalls.h -- the system calls the blocking waits need, or stand-ins
// that fail as a kernel without them does, where the C library is older
// than they are (the original handheld's toolchain)
#ifndef NOUGHTS_WAITCALLS_H
#define NOUGHTS_WAITCALLS_H

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>

#ifdef NOUGHTS_BLOCKING_WAITS
#include <sys/inotify.h>
#else
// Failing with ENOSYS, as ppoll and inotify do on the handheld's Linux 2.4,
// turns every wait into the 10 ms steps, which work on any system.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#define IN_NONBLOCK 0
#define IN_CLOEXEC 0
#define IN_CREATE 0
#define IN_ATTRIB 0
#define IN_MOVED_TO 0
inline int ppoll(pollfd *, nfds_t, const timespec *, const sigset_t *)
{
    errno = ENOSYS;
    return -1;
}
inline int inotify_init1(int)
{
    errno = ENOSYS;
    return -1;
}
inline int inotify_add_watch(int, const char *, unsigned)
{
    errno = ENOSYS;
    return -1;
}
#endif

#endif
