// fullscreen.cpp -- F11's switch between a window and the whole screen, with or without a window manager
#include "platform/platform.h"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

// Under sdl12-compat, SDL 2 makes a window fullscreen on X by asking the
// window manager, and from then on draws the picture scaled to the whole
// screen.  With no window manager nobody answers: the window keeps its size
// and place, and shows only the corner of that picture that falls inside
// it.  The game then moves and sizes the window itself, as a window manager
// would, and puts it back when fullscreen ends.  Classic SDL 1.2 needs none
// of this: it covers the screen with a window of its own that no window
// manager handles.
#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib is already in the process when SDL drives an X window, so its
// functions are looked up there rather than linked: a machine without X,
// such as a handheld, needs no X library to run the game.
typedef Status (*GetAttributesFunction)(Display *, Window, XWindowAttributes *);
typedef Bool (*TranslateFunction)(Display *, Window, Window, int, int, int *, int *, Window *);
typedef int (*MoveResizeFunction)(Display *, Window, int, int, unsigned int, unsigned int);
typedef int (*WindowFunction)(Display *, Window);
typedef int (*FlushFunction)(Display *);

struct Xlib {
    void *library;
    GetAttributesFunction getattributes;
    TranslateFunction translate;
    MoveResizeFunction moveresize;
    WindowFunction raise;
    FlushFunction flush;
};

// Sets function to the library's function name; false when it has none.
// ISO C++98 has no cast from an object's address to a function's, so the
// address is copied into the function pointer, as users of dlsym do.
template <typename Function>
static bool lookup(void *library, const char *name, Function &function)
{
    void *address = SDL_LoadFunction(library, name);
    memcpy(&function, &address, sizeof function);
    return address != NULL;
}

static bool openxlib(Xlib &x)
{
    x.library = SDL_LoadObject("libX11.so.6");
    if (!x.library)
        return false;
    if (lookup(x.library, "XGetWindowAttributes", x.getattributes) &&
        lookup(x.library, "XTranslateCoordinates", x.translate) &&
        lookup(x.library, "XMoveResizeWindow", x.moveresize) && lookup(x.library, "XRaiseWindow", x.raise) &&
        lookup(x.library, "XFlush", x.flush))
        return true;
    SDL_UnloadObject(x.library);
    return false;
}

// Where the window stood before the game took the whole screen for it;
// placed is false while the game has moved nothing.
static bool placed = false;
static int windowx, windowy;
static unsigned int windowwidth, windowheight;

// Only a window manager takes the root window's substructure redirect, the
// right to decide where windows go.
static bool windowmanaged(Xlib &x, Display *display)
{
    XWindowAttributes root;
    return !x.getattributes(display, DefaultRootWindow(display), &root) ||
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

static void placewindow(bool fullscreen)
{
    SDL_version linked = *SDL_Linked_Version();
    // Classic SDL 1.2 stops at 1.2.15; sdl12-compat counts from 1.2.50.
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(1, 2, 50))
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return;
    if (!fullscreen && !placed)
        return;
    Xlib x;
    if (!openxlib(x))
        return;
    Display *display = info.info.x11.display;
    Window window = info.info.x11.window;
    Window root = DefaultRootWindow(display);
    if (!fullscreen) {
        x.moveresize(display, window, windowx, windowy, windowwidth, windowheight);
        placed = false;
    } else if (!windowmanaged(x, display)) {
        XWindowAttributes screen, own;
        Window child;
        if (x.getattributes(display, root, &screen) && x.getattributes(display, window, &own) &&
            x.translate(display, window, root, 0, 0, &windowx, &windowy, &child)) {
            windowwidth = unsigned(own.width);
            windowheight = unsigned(own.height);
            x.moveresize(display, window, 0, 0, unsigned(screen.width), unsigned(screen.height));
            x.raise(display, window);
            placed = true;
        }
    }
    x.flush(display);
    SDL_UnloadObject(x.library);
}

#else

static void placewindow(bool)
{
}

#endif

void togglefullscreen()
{
    SDL_Surface *surface = SDL_GetVideoSurface();
    if (!surface || !SDL_WM_ToggleFullScreen(surface)) {
        printf("Couldn't toggle fullscreen\n");
        return;
    }
    placewindow((surface->flags & SDL_FULLSCREEN) != 0);
}
