// inputwait.cpp -- waiting for the next event by blocking on what can bring one, not by looking every few milliseconds
//
// SDL 1.2's own wait, classic or sdl12-compat, looks at the queue every
// 10 ms, and SDL 2 on KMS/DRM every millisecond: a hundred wake-ups a second
// or more for a game that has nothing to do until a button is pressed.
// Instead the game blocks in ppoll() on whatever SDL will read its next
// event from: the X server's connection, the input devices (through readers
// of its own, inputdevices.cpp), and the signals that ask it to quit.
#include "platform/platform.h"

#include "platform/inputdevices.h"
#include "platform/waitcalls.h"

#include <SDL_syswm.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <signal.h>
#include <string>

InputWay inputway = INPUTWAY_UNCHOSEN;
int inputconnection = -1;
bool inputhotplug = false;
const char *inputfolder = "/dev/input";
bool inputlayer = false;
void (*beforeblocking)() = NULL;

static const long stepms = 10;     // between two looks where nothing can be waited on
static bool toldsteps = false;     // the line saying so has been printed
static Uint32 settlegap = 0;       // after a device appeared: ms between looks, 0 when none are due
static Uint32 settleat = 0;

// Says once on stderr why the waits look every 10 ms: a machine where the
// game drains a battery faster than it should has a line saying why.
static void tellsteps(const char *why, const char *detail)
{
    if (toldsteps)
        return;
    toldsteps = true;
    fprintf(stderr, "noughts: %s%s; looking for input every %ld ms instead\n", why, detail, stepms);
}

static void quitsignalset(sigset_t &set)
{
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
}

static bool held = false;
static sigset_t heldfrom;

void holdquitsignals()
{
    if (held)
        return;
    sigset_t set;
    quitsignalset(set);
    sigprocmask(SIG_BLOCK, &set, &heldfrom);
    held = true;
}

void releasequitsignals()
{
    if (!held)
        return;
    held = false;
    sigprocmask(SIG_SETMASK, &heldfrom, NULL);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The connection SDL reads the X server's events from, classic SDL 1.2's
// and sdl12-compat's alike; -1, with SDL's error set, when there is none.
static int xconnection()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1)
        return -1;
    if (info.subsystem != SDL_SYSWM_X11) {
        SDL_SetError("the window is not an X window");
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}
#else
static int xconnection()
{
    SDL_SetError("built without X");
    return -1;
}
#endif

bool blockoninput(int connection, bool hotplug)
{
    inputway = INPUTWAY_STEPS;
    inputconnection = connection;
    inputhotplug = hotplug;
    if (hotplug && !watchinputfolder()) {
        std::string detail = std::string(inputfolder) + " (" + strerror(errno) + ")";
        tellsteps("cannot watch for new input devices in ", detail.c_str());
        return false;
    }
    inputway = INPUTWAY_BLOCKING;
    return true;
}

void chooseinputwait()
{
    inputway = INPUTWAY_STEPS;
    char name[32];
    if (!SDL_VideoDriverName(name, sizeof name)) {
        tellsteps("no video driver is running", "");
        return;
    }
    for (char *c = name; *c; c++)
        *c = char(tolower((unsigned char)*c));
    if (inputlayer || strncmp(name, "kmsdrm", 6) == 0 || strcmp(name, "evdev") == 0) {
        blockoninput(-1, true);
    } else if (strcmp(name, "x11") == 0) {
        int connection = xconnection();
        if (connection >= 0)
            blockoninput(connection, false);
        else
            tellsteps("cannot find the X server's connection: ", SDL_GetError());
    } else if (strcmp(name, "dummy") != 0) {
        std::string detail = std::string("the ") + name + " video driver";
        tellsteps("no way to wait for input on ", detail.c_str());
    }
}

void stopinputwait()
{
    closedevices();
    inputway = INPUTWAY_UNCHOSEN;
    inputconnection = -1;
    inputhotplug = false;
    settlegap = 0;
    toldsteps = false;
}

static bool queued(Uint32 mask)
{
    SDL_Event event;
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, mask) > 0;
}

static InputWaitResult step(long ms, Uint32 mask)
{
    if (queued(mask))
        return INPUT_QUEUED;
    if (ms >= 0 && ms <= stepms) {
        SDL_Delay(Uint32(ms));
        return INPUT_TIMEDOUT;
    }
    SDL_Delay(Uint32(stepms));
    return INPUT_WOKEN;
}

// The time until the next look that a device's coming asks for, -1 when
// none is due.  SDL learns of a new device from udev, some time after the
// device's node appears, and opens it the next time it is asked for events;
// only then has the game a reader of it to wake on.  So after a device
// appears the game looks again after 0.1 s, then after gaps twice as long
// each time, up to 3.2 s.
static long settleleft()
{
    if (!settlegap)
        return -1;
    Sint32 left = Sint32(settleat - SDL_GetTicks());
    if (left > 0)
        return left;
    // Due now: the look just made was the one; the next one further off.
    settlegap = settlegap < 3200 ? settlegap * 2 : 0;
    settleat = SDL_GetTicks() + settlegap;
    return settlegap ? long(settlegap) : -1;
}

static const int maxfds = 64;

// Blocks until one of the descriptors is ready, a signal comes (unblocked
// holds the signal mask to let them in with), or ms have passed.
static InputWaitResult pollinput(long ms, const sigset_t &unblocked)
{
    pollfd fds[maxfds];
    int count = 0;
    if (inputconnection >= 0) {
        fds[count].fd = inputconnection;
        fds[count].events = POLLIN;
        fds[count].revents = 0;
        count++;
    }
    if (inputfolderwatch() >= 0) {
        fds[count].fd = inputfolderwatch();
        fds[count].events = POLLIN;
        fds[count].revents = 0;
        count++;
    }
    int devices = devicepollfds(fds + count, maxfds - count);
    long timeout = ms;
    long settle = settleleft();
    bool settling = settle >= 0 && (timeout < 0 || settle < timeout);
    if (settling)
        timeout = settle;
    timespec limit;
    limit.tv_sec = time_t(timeout / 1000);
    limit.tv_nsec = (timeout % 1000) * 1000000L;
    if (beforeblocking)
        beforeblocking();
    int ready = ppoll(fds, nfds_t(count + devices), timeout < 0 ? NULL : &limit, &unblocked);
    if (ready < 0 && errno != EINTR) {
        tellsteps("cannot wait for input: ", strerror(errno));
        inputway = INPUTWAY_STEPS;
    }
    // A connection that is closed or broken would end every wait at once.
    if (inputconnection >= 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
        tellsteps("the connection to the X server broke", "");
        inputway = INPUTWAY_STEPS;
    }
    devicespolled(fds + count, devices);
    if (ready != 0 || settling)
        return INPUT_WOKEN;
    return INPUT_TIMEDOUT;
}

// The look at the queue and the wait, with the quit signals held back
// between the two: one that comes after the look stays pending until ppoll
// lets it in, and then ends the wait at once.  Both SDL 1.2 and SDL 2 turn
// it into a quit event, at once or at the next look.
static InputWaitResult block(long ms, Uint32 mask)
{
    sigset_t set, before;
    quitsignalset(set);
    sigprocmask(SIG_BLOCK, &set, &before);
    // Read away first: what comes after it wakes the wait, and SDL's own
    // copy of it is read by the look or after the wait.
    draindevices();
    InputWaitResult result = INPUT_QUEUED;
    if (!queued(mask))
        result = ms == 0 ? INPUT_TIMEDOUT : pollinput(ms, before);
    sigprocmask(SIG_SETMASK, &before, NULL);
    return result;
}

InputWaitResult waitforinput(long ms, Uint32 mask)
{
    if (inputway == INPUTWAY_UNCHOSEN)
        chooseinputwait();
    if (inputway != INPUTWAY_BLOCKING)
        return step(ms, mask);
    if (inputhotplug && inputfolderchanged()) {
        settlegap = 100;
        settleat = SDL_GetTicks() + settlegap;
    }
    lookatdevices();
    int error = 0;
    const char *unreadable = unreadabledevice(error);
    if (unreadable) {
        std::string detail = std::string(unreadable) + " (" + strerror(error) + "), which SDL reads";
        tellsteps("cannot read ", detail.c_str());
        return step(ms, mask);
    }
    return block(ms, mask);
}
