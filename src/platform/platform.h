// platform.h -- stand-ins for the handheld's pad and menu on other machines
#ifndef NOUGHTS_PLATFORM_H
#define NOUGHTS_PLATFORM_H

#include <SDL.h>

#include <cstddef>
#include <string>

// The handheld's pad buttons by the numbers its joystick gives them: the
// eight directions clockwise from up, then the buttons.  The keyboard and a
// game controller stand for these.
enum PadButton {
    PAD_UP = 0,
    PAD_UPLEFT = 1,
    PAD_LEFT = 2,
    PAD_DOWNLEFT = 3,
    PAD_DOWN = 4,
    PAD_DOWNRIGHT = 5,
    PAD_RIGHT = 6,
    PAD_UPRIGHT = 7,
    PAD_START = 8,
    PAD_SELECT = 9,
    PAD_L = 10,
    PAD_R = 11,
    PAD_A = 12,
    PAD_B = 13,
    PAD_X = 14,
    PAD_Y = 15,
    PAD_VOLUP = 16,
    PAD_VOLDOWN = 17,
    PAD_CLICK = 18  // the stick pressed in
};

// The pad button a key stands for, or -1 for a key that stands for none.  The
// build chooses the table: a desktop keyboard's (keymap_desktop.cpp) or that
// of the OpenDingux handhelds, whose buttons arrive as keys
// (keymap_opendingux.cpp).
int padbutton(SDLKey key);

// Turns a key press or release into the matching press or release of its pad
// button; every other event is left as it is.
void keytopad(SDL_Event *event);

// True when NOUGHTS_NO_JOYSTICK is set to anything but "" or "0".  A port
// whose launcher runs a key mapper sets it: the device's pad then reaches the
// game as keys, and its own joystick events, numbered differently from this
// handheld's buttons, must not act as well.
bool joystickignored();

// The SDL subsystems the game starts: video, and the joystick unless
// joystickignored().  Not audio: the game plays no sound, and classic SDL
// 1.2 starting audio on a machine without a sound card has ALSA print eight
// lines of complaint.  Left unstarted, an ignored joystick cannot take
// the game down as it ends: SDL2 2.0.14, under sdl12-compat, crashes shutting
// its joystick support down when that support found no libudev at start.
Uint32 sdlsubsystems();

// True when the game passes over every joystick event (joystickignored() at
// start).  Set once at start by choosepadmapping; never changed by the game.
extern bool joystickoff;

// True when joystick buttons arrive as game-controller numbers (sdl12-compat
// with its game-controller support on) rather than as the pad's own numbers.
// Set once at start by choosepadmapping; never changed by the game.
extern bool controllerbuttons;

// Whether a runtime of version linked, with SDL12COMPAT_USE_GAME_CONTROLLERS
// set to setting (NULL when unset), numbers joystick buttons as a game
// controller does.
bool reportscontrollers(const SDL_version *linked, const char *setting);

// Sets controllerbuttons for the runtime the game runs on, and joystickoff
// from the launcher's setting.
void choosepadmapping();

// The pad button a game-controller button stands for, or -1 for one that
// stands for none.
int controllerpadbutton(int button);

// With controllerbuttons, turns a joystick button press or release into that
// of its pad button; false for a button that stands for none, whose event the
// game should never see.  Every other event is left as it is, and true.
bool controllertopad(SDL_Event *event);

// The flags for SDL_SetVideoMode on the runtime in use (SDL's video started):
// SDL_FULLSCREEN where the picture goes straight to the display through
// KMS/DRM, as on today's ARM handhelds; none where there is a window system.
Uint32 videoflags();

// Switches the window between fullscreen and windowed where the runtime can;
// where it cannot, prints a line and changes nothing.  On X with no window
// manager, where sdl12-compat alone would leave the window as it was, it
// moves the window over the whole screen and back itself.
void togglefullscreen();

// SDL_PollEvent, and a wait for the next event (waitforinput), with the
// keyboard and a game controller standing in for the pad; F11 toggles
// fullscreen and goes on to the game as an ordinary key.  Events that stand
// for nothing are skipped, and so are joystick events while joystickoff.
int pollpad(SDL_Event *event);
int waitpad(SDL_Event *event);

// What waitforinput found.
enum InputWaitResult {
    INPUT_QUEUED,   // an event of the kinds asked for was in SDL's queue: no wait
    INPUT_WOKEN,    // woken before the time was up: by input, a signal, or a
                    // device that came or went; the queue is worth a look
    INPUT_TIMEDOUT  // the time ran out
};

// Looks at SDL's queue for an event of the kinds in mask (SDL_ALLEVENTS,
// SDL_QUITMASK); with none there, blocks until input arrives that may
// become one, a signal comes (SIGTERM, SIGINT and SIGHUP queue a quit
// event), or ms milliseconds have passed (-1: no limit).  A signal that
// comes after the look still ends the wait at once.  Woken, it does not
// look again: its caller does, and waits again for what is left of its
// time.  Where nothing can be waited on (inputway INPUTWAY_STEPS) it sleeps
// 10 ms at most.
InputWaitResult waitforinput(long ms, Uint32 mask);

// How waitforinput waits.
enum InputWay {
    INPUTWAY_UNCHOSEN,  // chosen at the first wait (chooseinputwait)
    INPUTWAY_STEPS,     // looks at the queue every 10 ms
    INPUTWAY_BLOCKING   // blocks on inputconnection, the devices, inputfolder
};
extern InputWay inputway;

// The X server's connection while the game waits on it; -1 when none.
extern int inputconnection;

// Whether a device that appears under inputfolder, or whose permissions
// change, ends a wait (the handhelds, where a pad or a firmware's virtual
// pad may come after the game has started).  For a few seconds after one
// the waits end now and then, so that SDL, which learns of new devices
// from udev somewhat later, is asked for events while it opens the device.
extern bool inputhotplug;

// The folder input devices are in: "/dev/input" (a test's own folder).
extern const char *inputfolder;

// Set by a layer between the game and SDL that reads input devices itself
// (the OpenDingux screen), whichever video driver SDL then runs: the game
// waits on that layer's devices.
extern bool inputlayer;

// Called by waitforinput just before it blocks, after its last look at the
// queue: the moment where input or a signal could be lost.  NULL in the
// game; a test sends its signal or input there.
extern void (*beforeblocking)();

// Chooses how to wait from SDL's video driver: on the X server's connection
// and the input devices SDL reads (x11), on the input devices SDL or the
// layer reads with inputfolder watched for new ones (KMS/DRM, evdev, the
// OpenDingux layer), and every 10 ms on any other driver, saying so once
// on stderr.  The dummy driver reads no input: what comes, comes from
// SDL_PushEvent, perhaps on another thread, which nothing can wait on, so
// it is looked for every 10 ms, without a word (the tests run on it).
void chooseinputwait();

// Waits from now on by blocking on connection (-1 for none) and the input
// devices that the process has open under inputfolder, each read through a
// reader of the game's own (each reader of an evdev device gets every
// event); with hotplug, inputfolder is watched as well.  False, having said
// why on stderr once, when the folder cannot be watched: the waits then
// look every 10 ms.
bool blockoninput(int connection, bool hotplug);

// Closes what the waits hold open and makes the next wait choose again.
void stopinputwait();

// Holds SIGTERM, SIGINT and SIGHUP back from the calling thread, and so
// from every thread the libraries start meanwhile (SDL 2, a GL driver),
// until releasequitsignals: such a thread would otherwise take a signal
// meant for a wait that blocks in the main thread, and leave it blocked.
void holdquitsignals();
void releasequitsignals();

// False when path names a named pipe, socket or device: opening one from a
// skin could hold the game up for ever.  True for anything else, a missing
// file included, whose open then fails in the ordinary way.
bool safetoopen(const char *path);

// The folder the game keeps its settings in, ending in '/':
// $XDG_CONFIG_HOME/noughts/ when XDG_CONFIG_HOME holds an absolute path,
// else $HOME/.config/noughts/ when HOME does; empty when neither, and then
// nothing is kept.  A port's launcher points XDG_CONFIG_HOME at a folder
// of its own.
std::string settingsfolder();

// Reads the settings file name, at most limit bytes of it, into text.
// Returns 1 when it was read, 0 when there is nothing to read (no settings
// folder, no such file), and -1 when it is there but cannot be read (no
// ordinary file, no permission, a read error); why then says what.
int readsetting(const char *name, std::string &text, size_t limit, std::string &why);

// Writes the settings file name whole or not at all: a new file beside it,
// then renamed over it, so that neither a crash nor a link planted under
// its name can leave half a file or write through the link.  Makes the
// settings folder when missing (its parent 0700 as XDG asks, itself 0755),
// and refuses to write when a link stands in that folder's place.  False,
// with why saying what, when it cannot.
bool writesetting(const char *name, const std::string &text, std::string &why);

// From now on SIGHUP does what SIGTERM does: while SDL runs, its handler
// queues a quit event, so that a closed terminal or a front-end ending its
// session ends the game through its exit handler.  A SIGHUP that whoever
// started the game ignores stays ignored.
void quitonhangup();

// Changes to the menu's directory and replaces the process with the menu
// program.  Returns only when the menu cannot be run, or at once when the
// build names no menu program, as where the launcher comes back by itself
// once the game ends.
void runmenu();

#endif
