// fresh.cpp -- every test starts from the program-wide state a run of the game starts with, its output shown only when it fails
//
// The game keeps its state in plain program-wide variables, and SDL, the
// working directory, the environment and the signal dispositions belong to
// the whole process.  ctest runs each test in a process of its own, but the
// test program run whole (or with --gtest_repeat, --gtest_shuffle) runs them
// one after another in one process: so before each test everything a test
// may change is put back as it was when the program started, and whatever a
// test leaves behind cannot reach the next one.
//
// The game prints its loader's report, some 25 lines a skin, on standard
// output.  Each test's standard output goes to a file instead, printed after
// the test only when it failed (GoogleTest's own lines about that test
// included, in their place), or when the test program is killed or crashes
// mid-test.  TEST_VERBOSE=1 shows everything as it comes.
#include "app/app.h"
#include "game/game.h"
#include "platform/platform.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The bytes of one plain variable as the program started with it.
struct Kept {
    void *at;
    size_t size;
    std::vector<char> bytes;
};

#define KEPT(variable) Kept{&(variable), sizeof(variable), {}}

// Every program-wide variable of the game that is plain data.  The skin's
// images, font and strings are released and emptied instead (dropskin).
std::vector<Kept> plainvariables()
{
    return {
        // game.h
        KEPT(whatswhere), KEPT(happening), KEPT(sqrsleft), KEPT(aisqrs), KEPT(whoseturn),
        KEPT(currentsqr), KEPT(xwins), KEPT(owins), KEPT(draws), KEPT(whoplayers),
        KEPT(aionly), KEPT(aiall), KEPT(pausetime),
        // render.h
        KEPT(screen), KEPT(cangoto), KEPT(pixelsleft),
        // app.h
        KEPT(joy), KEPT(delayhook), KEPT(waithook), KEPT(clockhook),
        // platform.h
        KEPT(joystickoff), KEPT(controllerbuttons), KEPT(inputway), KEPT(inputconnection),
        KEPT(inputhotplug), KEPT(inputfolder), KEPT(inputlayer), KEPT(beforeblocking),
        // skin.h
        KEPT(ared), KEPT(agreen), KEPT(ablue), KEPT(tred), KEPT(tgreen), KEPT(tblue),
        KEPT(bred), KEPT(bgreen), KEPT(bblue), KEPT(pred), KEPT(pgreen), KEPT(pblue),
        KEPT(xscoreblock), KEPT(oscoreblock), KEPT(drawscoreblock),
        KEPT(xscorepos), KEPT(oscorepos), KEPT(drawscorepos),
        KEPT(clip), KEPT(squares), KEPT(playerclip),
    };
}

void dropskin()
{
    for (SDL_Surface **image : {&background, &sprites, &players, &horzline, &vertline}) {
        if (*image)
            SDL_FreeSurface(*image);
        *image = nullptr;
    }
    if (font && TTF_WasInit())
        TTF_CloseFont(font);
    font = nullptr;
    diag1.clear();
    diag2.clear();
    loadedskin.clear();
}

// The signals whose handling a test or SDL may change.  SDL's video start
// turns SIGINT and SIGTERM into quit events; the test program ends on them,
// as any program does, rather than queue a quit that no test may read.
const int handledsignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE, SIGCHLD};
// A crash or a kill mid-test prints what the test had printed first.
const int endingsignals[] = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

int capturefd = -1;  // the running test's standard output, or -1 when not captured
int realstdout = -1;
struct sigaction previous[NSIG];

// Copies what the test printed to the real standard output; safe in a
// signal handler.
void replaycapture()
{
    if (capturefd < 0)
        return;
    char buffer[4096];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(capturefd, buffer, sizeof buffer, at)) > 0) {
        at += n;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(realstdout, buffer + done, size_t(n - done));
            if (w <= 0)
                return;
            done += w;
        }
    }
}

void onending(int sig, siginfo_t *info, void *)
{
    static const char note[] = "\n[ the test program ended on a signal; the test's output so far: ]\n";
    if (capturefd >= 0 && write(realstdout, note, sizeof note - 1) > 0)
        replaycapture();
    capturefd = -1;
    // The handler in place before, a sanitizer's report or the default end.
    sigaction(sig, &previous[sig], nullptr);
    // A fault returns to the faulting instruction and faults again; a
    // signal sent is sent again.
    if (info->si_code <= 0 || sig == SIGABRT || sig == SIGINT || sig == SIGTERM || sig == SIGHUP)
        raise(sig);
}

class Fresh : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest &) override
    {
        variables = plainvariables();
        for (Kept &k : variables)
            k.bytes.assign((const char *)k.at, (const char *)k.at + k.size);
        for (char **var = environ; *var; var++)
            environment.push_back(*var);
        char *cwd = getcwd(nullptr, 0);
        folder = cwd ? cwd : "/";
        free(cwd);
        const char *verbose = getenv("TEST_VERBOSE");
        capturing = !verbose || !*verbose || strcmp(verbose, "0") == 0;
        if (capturing)
            startcapture();
        for (int sig : handledsignals)
            sigaction(sig, nullptr, &startactions[sig]);
    }

    void OnTestStart(const testing::TestInfo &) override
    {
        reset();
        if (capturing) {
            fflush(stdout);
            if (ftruncate(capturefd, 0) != 0 || lseek(capturefd, 0, SEEK_SET) != 0 || dup2(capturefd, 1) < 0)
                abort();
        }
    }

    void OnTestEnd(const testing::TestInfo &test) override
    {
        if (capturing) {
            fflush(stdout);
            dup2(realstdout, 1);
            if (test.result()->Failed())
                replaycapture();
        }
        removescratchdirs(test.result()->Failed());
    }

    void OnTestProgramEnd(const testing::UnitTest &) override { reset(); }

private:
    void startcapture()
    {
        const char *tmpdir = getenv("TMPDIR");
        std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/noughts-output-XXXXXX";
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        capturefd = mkostemp(path.data(), O_CLOEXEC);
        if (capturefd < 0) {
            perror(("cannot make a file for the tests' output, " + pattern).c_str());
            exit(1);
        }
        unlink(path.data());
        realstdout = fcntl(1, F_DUPFD_CLOEXEC, 3);
        for (int sig : endingsignals) {
            struct sigaction action;
            memset(&action, 0, sizeof action);
            action.sa_sigaction = onending;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            sigaction(sig, &action, &previous[sig]);
        }
    }

    // Everything as the program started, SDL and the font library stopped
    // (a test starts them itself with startvideo).
    void reset()
    {
        // What the waits hold open: the readers, the folder's watch.
        stopinputwait();
        dropskin();
        if (TTF_WasInit())
            TTF_Quit();
        if (SDL_WasInit(SDL_INIT_EVERYTHING))
            SDL_Quit();
        for (const Kept &k : variables)
            memcpy(k.at, k.bytes.data(), k.size);
        alarm(0);
        for (int sig : handledsignals)
            sigaction(sig, &startactions[sig], nullptr);
        clearenv();
        for (const std::string &var : environment) {
            size_t eq = var.find('=');
            setenv(var.substr(0, eq).c_str(), var.substr(eq + 1).c_str(), 1);
        }
        if (chdir(folder.c_str()) != 0)
            perror(folder.c_str());
    }

    std::vector<Kept> variables;
    std::vector<std::string> environment;
    std::string folder;
    struct sigaction startactions[NSIG];
    bool capturing = false;
};

[[maybe_unused]] const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Fresh);
    return true;
}();

} // namespace
