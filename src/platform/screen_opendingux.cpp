// screen_opendingux.cpp -- the OpenDingux handhelds' screen and buttons, reached past SDL
//
// The firmware draws through KMS/DRM and reads its buttons through evdev; SDL
// 1.2's framebuffer driver, the only one of ours that could reach its screen,
// wants a virtual terminal in raw mode for its keyboard, which an app started
// by the launcher (another user, no terminal) cannot open.  So the OpenDingux
// build runs SDL on its dummy video driver and puts this layer between the
// game and SDL at link time (ld --wrap, see CMakeLists.txt): each finished
// frame is copied to /dev/fb0, in the framebuffer's own pixel format, and
// the buttons are read from /dev/input/event* as the keys the firmware
// names them by, from the devices there at the start and from any that
// appear later.  The game's code is the same as on every other machine:
// its waits block on the same devices (inputlayer, inputwait.cpp).
//
// With SDL_VIDEODRIVER=dummy set by whoever started the game (a headless
// test) the layer stays out of the way and SDL alone runs.
#include "platform/platform.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

// SDL's own functions, under the names the linker gives them when it sends
// the game's calls to the functions below instead.  The names are the
// linker's, reserved identifiers or not.
extern "C" {
int __real_SDL_Init(Uint32 flags);
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int __real_SDL_Flip(SDL_Surface *surface);
int __real_SDL_PollEvent(SDL_Event *event);
void __real_SDL_PumpEvents(void);

int __wrap_SDL_Init(Uint32 flags);
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int __wrap_SDL_Flip(SDL_Surface *surface);
int __wrap_SDL_PollEvent(SDL_Event *event);
void __wrap_SDL_PumpEvents(void);
}

struct ButtonKey {
    int code;  // the evdev key code
    SDLKey key;
};

// The handhelds' buttons as their input driver reports them, each given the
// SDL key the firmware's own SDL would report for it.
static const ButtonKey buttonkeys[] = {
    {KEY_UP, SDLK_UP},         {KEY_DOWN, SDLK_DOWN},      {KEY_LEFT, SDLK_LEFT},
    {KEY_RIGHT, SDLK_RIGHT},   {KEY_ENTER, SDLK_RETURN},   {KEY_ESC, SDLK_ESCAPE},
    {KEY_TAB, SDLK_TAB},       {KEY_BACKSPACE, SDLK_BACKSPACE},
    {KEY_LEFTCTRL, SDLK_LCTRL}, {KEY_LEFTALT, SDLK_LALT},  {KEY_LEFTSHIFT, SDLK_LSHIFT},
    {KEY_SPACE, SDLK_SPACE},
};
static const int buttonkeycount = sizeof buttonkeys / sizeof buttonkeys[0];

static bool active = false;  // the layer draws and reads; false under a headless test

// The framebuffer as FBIOGET_VSCREENINFO and FBIOGET_FSCREENINFO give it.
static unsigned char *fbvisible = NULL;  // the first visible pixel
static int fbwidth, fbheight, fbpitch, fbbytes;
static fb_bitfield fbred, fbgreen, fbblue, fbalpha;

// The input devices that report any of the buttons, by their number
// (eventN); a free place has fd -1.
static const int maxdevices = 8;
static int devices[maxdevices] = {-1, -1, -1, -1, -1, -1, -1, -1};
static int devicenumbers[maxdevices];
static int devicewatch = -1;  // inotify on the devices' folder: devices that come later

int __wrap_SDL_Init(Uint32 flags)
{
    // Decided at the first call: SDL may call itself again later, when the
    // setting below is its own.
    static bool decided = false;
    if (!decided) {
        const char *driver = getenv("SDL_VIDEODRIVER");
        active = !driver || strcmp(driver, "dummy") != 0;
        decided = true;
    }
    // SDL draws into memory only; this layer shows what it drew.
    if (active)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    return __real_SDL_Init(flags);
}

static bool fitsbitfield(const fb_bitfield &field)
{
    return field.length <= 8 && field.offset + field.length <= 32;
}

// Maps the framebuffer and blacks it out; false, with SDL's error set, when
// it cannot be drawn on.
static bool openscreen()
{
    static const char path[] = "/dev/fb0";
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("cannot open %s: %s", path, strerror(errno));
        return false;
    }
    fb_var_screeninfo var;
    fb_fix_screeninfo fix;
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 || ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0) {
        SDL_SetError("cannot read the format of %s: %s", path, strerror(errno));
        close(fd);
        return false;
    }
    fbbytes = int(var.bits_per_pixel / 8);
    if (fix.type != FB_TYPE_PACKED_PIXELS || fix.visual != FB_VISUAL_TRUECOLOR ||
        var.bits_per_pixel % 8 != 0 || (fbbytes != 2 && fbbytes != 4) ||
        !fitsbitfield(var.red) || !fitsbitfield(var.green) || !fitsbitfield(var.blue) ||
        !fitsbitfield(var.transp)) {
        SDL_SetError("%s is %u bits a pixel, not 16 or 32-bit true colour", path, var.bits_per_pixel);
        close(fd);
        return false;
    }
    void *memory = mmap(NULL, fix.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (memory == MAP_FAILED) {
        SDL_SetError("cannot map %s: %s", path, strerror(errno));
        return false;
    }
    fbwidth = int(var.xres);
    fbheight = int(var.yres);
    fbpitch = int(fix.line_length);
    fbred = var.red;
    fbgreen = var.green;
    fbblue = var.blue;
    fbalpha = var.transp;
    fbvisible = static_cast<unsigned char *>(memory) + var.yoffset * fix.line_length + var.xoffset * fbbytes;
    for (int y = 0; y < fbheight; y++)
        memset(fbvisible + y * fbpitch, 0, size_t(fbwidth * fbbytes));
    return true;
}

// Whether the device reports any of the buttons.
static bool hasbuttons(int fd)
{
    unsigned char keys[KEY_MAX / 8 + 1];
    memset(keys, 0, sizeof keys);
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0)
        return false;
    for (int i = 0; i < buttonkeycount; i++)
        if (keys[buttonkeys[i].code / 8] & (1 << (buttonkeys[i].code % 8)))
            return true;
    return false;
}

static bool opened(int number)
{
    for (int d = 0; d < maxdevices; d++)
        if (devices[d] >= 0 && devicenumbers[d] == number)
            return true;
    return false;
}

static int freeplace()
{
    for (int d = 0; d < maxdevices; d++)
        if (devices[d] < 0)
            return d;
    return -1;
}

// Opens every device that reports any of the buttons and is not open yet;
// returns how many are open.
static int openbuttons()
{
    for (int n = 0; n < 32; n++) {
        int place = freeplace();
        if (place < 0)
            break;
        if (opened(n))
            continue;
        char path[64];
        snprintf(path, sizeof path, "%s/event%d", inputfolder, n);
        int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (!hasbuttons(fd)) {
            close(fd);
            continue;
        }
        devices[place] = fd;
        devicenumbers[place] = n;
    }
    int count = 0;
    for (int d = 0; d < maxdevices; d++)
        count += devices[d] >= 0;
    return count;
}

// A pad plugged in, or a firmware's virtual pad made after the game
// started: a device node appears, and is then given its permissions.
static void watchdevices()
{
    devicewatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (devicewatch >= 0 && inotify_add_watch(devicewatch, inputfolder, IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        close(devicewatch);
        devicewatch = -1;
    }
}

static void opennewbuttons()
{
    char buffer[4096];
    bool changed = false;
    while (devicewatch >= 0 && read(devicewatch, buffer, sizeof buffer) > 0)
        changed = true;
    if (changed)
        openbuttons();
}

SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    SDL_Surface *surface = __real_SDL_SetVideoMode(width, height, bpp, flags);
    if (!surface || !active || fbvisible)
        return surface;
    if (!openscreen())
        return NULL;
    watchdevices();
    if (openbuttons() == 0)
        printf("No buttons to read: no device under %s that this user may read reports them\n", inputfolder);
    inputlayer = true;
    return surface;
}

// One channel of an SDL pixel, widened to 8 bits as SDL's own blits widen
// it when a 16-bit surface goes to a 32-bit screen: the low bits left 0.
static Uint32 channel(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
    return (((pixel & mask) >> shift) << loss) & 0xff;
}

static Uint32 place(Uint32 value, const fb_bitfield &field)
{
    return (value >> (8 - field.length)) << field.offset;
}

// Converts one row of the frame into the framebuffer's format, each pixel
// repeated scale times.
static void convertrow(const SDL_Surface *frame, int y, int columns, int scale, unsigned char *out)
{
    const SDL_PixelFormat *f = frame->format;
    const unsigned char *in = static_cast<const unsigned char *>(frame->pixels) + y * frame->pitch;
    Uint32 opaque = place(0xff, fbalpha);
    for (int x = 0; x < columns; x++) {
        Uint32 pixel = f->BytesPerPixel == 2 ? reinterpret_cast<const Uint16 *>(in)[x]
                                             : reinterpret_cast<const Uint32 *>(in)[x];
        Uint32 value = opaque | place(channel(pixel, f->Rmask, f->Rshift, f->Rloss), fbred) |
                       place(channel(pixel, f->Gmask, f->Gshift, f->Gloss), fbgreen) |
                       place(channel(pixel, f->Bmask, f->Bshift, f->Bloss), fbblue);
        for (int i = 0; i < scale; i++, out += fbbytes) {
            if (fbbytes == 2)
                *reinterpret_cast<Uint16 *>(out) = Uint16(value);
            else
                *reinterpret_cast<Uint32 *>(out) = value;
        }
    }
}

// Shows the frame on the framebuffer, centred, at the largest whole scale
// that fits (a 640x480 panel shows each pixel as a 2x2 block), or cut to the
// screen when that is the smaller.
static void showframe(SDL_Surface *frame)
{
    int bytes = frame->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4)
        return;
    int scale = fbwidth / frame->w < fbheight / frame->h ? fbwidth / frame->w : fbheight / frame->h;
    if (scale < 1)
        scale = 1;
    int columns = frame->w * scale <= fbwidth ? frame->w : fbwidth;
    int rows = frame->h * scale <= fbheight ? frame->h : fbheight;
    int left = (fbwidth - columns * scale) / 2;
    int top = (fbheight - rows * scale) / 2;
    if (SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) < 0)
        return;
    for (int y = 0; y < rows; y++) {
        unsigned char *line = fbvisible + (top + y * scale) * fbpitch + left * fbbytes;
        convertrow(frame, y, columns, scale, line);
        for (int i = 1; i < scale; i++)
            memcpy(line + i * fbpitch, line, size_t(columns * scale * fbbytes));
    }
    if (SDL_MUSTLOCK(frame))
        SDL_UnlockSurface(frame);
}

int __wrap_SDL_Flip(SDL_Surface *surface)
{
    int result = __real_SDL_Flip(surface);
    if (result == 0 && active && fbvisible && surface == SDL_GetVideoSurface())
        showframe(surface);
    return result;
}

static SDLKey keyfor(int code)
{
    for (int i = 0; i < buttonkeycount; i++)
        if (buttonkeys[i].code == code)
            return buttonkeys[i].key;
    return SDLK_UNKNOWN;
}

// Queues a key event for every button pressed or released since the last
// call; auto-repeats are passed over, as the pad's buttons do not repeat.
static void readbuttons()
{
    opennewbuttons();
    for (int d = 0; d < maxdevices; d++) {
        while (devices[d] >= 0) {
            input_event input;
            ssize_t got = read(devices[d], &input, sizeof input);
            if (got != ssize_t(sizeof input)) {
                // A device that went away is read no more, and its place
                // is free for one that comes.
                if (got < 0 && errno == ENODEV) {
                    close(devices[d]);
                    devices[d] = -1;
                }
                break;
            }
            SDLKey key = keyfor(input.code);
            if (input.type != EV_KEY || input.value > 1 || key == SDLK_UNKNOWN)
                continue;
            SDL_Event event;
            memset(&event, 0, sizeof event);
            event.type = input.value ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = input.value ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = Uint8(input.code);
            SDL_PushEvent(&event);
        }
    }
}

int __wrap_SDL_PollEvent(SDL_Event *event)
{
    if (active)
        readbuttons();
    return __real_SDL_PollEvent(event);
}

// The game's waits look at the queue through this (inputwait.cpp), and
// then block on readers of their own of the same devices.
void __wrap_SDL_PumpEvents(void)
{
    if (active)
        readbuttons();
    __real_SDL_PumpEvents();
}
