/* What the whole-program tests ask of the X server that xdotool cannot do
 * as they need it (built by lib.sh with the host's C compiler):
 *
 *   xhelper window NAME PID   waits until a window titled NAME is shown and
 *                             prints its id; fails once process PID has
 *                             ended with no such window
 *   xhelper focus WINDOW PID  gives WINDOW the keyboard, again whenever it
 *                             loses it, until it has it; fails once process
 *                             PID has ended
 *   xhelper close WINDOW      asks WINDOW to close as a window manager's
 *                             close button does (WM_DELETE_WINDOW)
 *
 * The waits are woken by the server's own events (a window made, named,
 * mapped, focused), so they take as long as the game takes and no longer,
 * however busy the machine is. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

static int ignore_errors(Display *d, XErrorEvent *e)
{
    /* A window may go away between being listed and being read. */
    (void)d;
    (void)e;
    return 0;
}

static int titled(Display *d, Window w, Atom property, const char *name)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *value = NULL;
    int same = 0;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after,
                           &value) == Success &&
        value) {
        same = format == 8 && n == strlen(name) && memcmp(value, name, n) == 0;
        XFree(value);
    }
    return same;
}

/* Looks through the tree below W for a shown window titled NAME, and asks
 * for the events that tell of every change to come. */
static Window find(Display *d, Window w, Atom netname, const char *name)
{
    Window root, parent, *children = NULL, found = 0;
    unsigned int n, i;
    XWindowAttributes a;
    XSelectInput(d, w, SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask);
    if ((titled(d, w, XA_WM_NAME, name) || titled(d, w, netname, name)) && XGetWindowAttributes(d, w, &a) &&
        a.map_state == IsViewable)
        return w;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    for (i = 0; i < n && !found; i++)
        found = find(d, children[i], netname, name);
    if (children)
        XFree(children);
    return found;
}

/* Whether process PID has ended: gone, or a zombie not yet reaped. */
static int ended(pid_t pid)
{
    char path[64], line[512], *state;
    FILE *f;
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return 1;
    snprintf(path, sizeof path, "/proc/%ld/stat", (long)pid);
    f = fopen(path, "r");
    if (!f)
        return 1;
    state = fgets(line, sizeof line, f) ? strrchr(line, ')') : NULL;
    fclose(f);
    return state && state[1] == ' ' && state[2] == 'Z';
}

static int waitwindow(Display *d, const char *name, pid_t pid)
{
    Atom netname = XInternAtom(d, "_NET_WM_NAME", False);
    int fd = ConnectionNumber(d);
    for (;;) {
        Window w = find(d, DefaultRootWindow(d), netname, name);
        XEvent e;
        fd_set fds;
        struct timeval tick = {0, 100000};
        if (w) {
            printf("%lu\n", (unsigned long)w);
            return 0;
        }
        XFlush(d);
        /* Woken by the next event; between events the game is looked at
         * now and then, since its end sends none. */
        while (!XPending(d)) {
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            if (select(fd + 1, &fds, NULL, NULL, &tick) == 0) {
                if (ended(pid))
                    return find(d, DefaultRootWindow(d), netname, name) ? 0 : 1;
                tick.tv_sec = 0;
                tick.tv_usec = 100000;
            }
        }
        while (XPending(d))
            XNextEvent(d, &e);
    }
}

/* Gives WINDOW the keyboard's focus, again whenever it has lost it (a
 * window that is mapped again loses it), until the server says it has it;
 * fails once process PID has ended. */
static int focuswindow(Display *d, Window w, pid_t pid)
{
    int fd = ConnectionNumber(d);
    XSelectInput(d, w, StructureNotifyMask | FocusChangeMask);
    for (;;) {
        Window focus;
        int revert;
        XWindowAttributes a;
        XEvent e;
        fd_set fds;
        struct timeval tick = {0, 100000};
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            XSync(d, False);
            XGetInputFocus(d, &focus, &revert);
            if (focus == w)
                return 0;
        }
        while (!XPending(d)) {
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            if (select(fd + 1, &fds, NULL, NULL, &tick) == 0) {
                if (ended(pid))
                    return 1;
                break;
            }
        }
        while (XPending(d))
            XNextEvent(d, &e);
    }
}

static int closewindow(Display *d, Window w)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return 0;
}

int main(int argc, char **argv)
{
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xhelper: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    if (argc == 4 && strcmp(argv[1], "window") == 0)
        return waitwindow(d, argv[2], (pid_t)strtol(argv[3], NULL, 10));
    if (argc == 4 && strcmp(argv[1], "focus") == 0)
        return focuswindow(d, (Window)strtoul(argv[2], NULL, 0), (pid_t)strtol(argv[3], NULL, 10));
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return closewindow(d, (Window)strtoul(argv[2], NULL, 0));
    fprintf(stderr, "usage: xhelper window NAME PID | xhelper focus WINDOW PID | xhelper close WINDOW\n");
    return 2;
}
