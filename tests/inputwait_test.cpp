// The wait for input: woken by what can bring an event, and by a signal or
// input that comes just before it blocks; watching for new devices; looking
// every 10 ms, and saying so once, where it cannot wait.  A named pipe in a
// scratch folder stands for an input device, and a pipe for the X server's
// connection.  The waits are given a long time limit that only a broken
// wait runs into: a working one ends at once, a test never relies on how
// long anything takes.
#include "platform/platform.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough that a wait ending by its time limit shows a broken wait
// rather than a busy machine.
constexpr long guard = 30000;

std::function<void()> justbefore;  // what the test does at the last moment
int blockings = 0;                 // how often the wait came to block

void beforeblock()
{
    blockings++;
    if (justbefore)
        justbefore();
}

volatile sig_atomic_t signalled = 0;
void onsignal(int) { signalled++; }

bool writebyte(int fd)
{
    char c = 'x';
    return write(fd, &c, 1) == 1;
}

class InputWait : public testing::Test {
public:  // the cases below act on it from their tables
    void SetUp() override
    {
        startvideo();
        folder = scratchdir() + "/input";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        inputfolder = folder.c_str();
        ASSERT_EQ(pipe2(connection, O_NONBLOCK), 0);
        justbefore = nullptr;
        blockings = 0;
        signalled = 0;
        beforeblocking = beforeblock;
    }

    void TearDown() override
    {
        stopinputwait();
        for (int *fd : {&connection[0], &connection[1], &device, &devicewriter}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    // A device named name in the folder, held open as SDL holds the
    // devices it reads (a reader, and a writer to stand for the device).
    void opendevice(const std::string &name)
    {
        std::string path = folder + "/" + name;
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        device = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(device, 0);
        devicewriter = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(devicewriter, 0);
    }

    std::string folder;
    int connection[2] = {-1, -1};
    int device = -1;
    int devicewriter = -1;
};

TEST_F(InputWait, WakesForWhatCanBringAnEventEvenJustBeforeItBlocks)
{
    struct Case {
        const char *name;
        bool hotplug;
        std::function<void(InputWait &)> act;
    };
    const Case cases[] = {
        {"a key on the X server's connection", false, [](InputWait &t) { ASSERT_TRUE(writebyte(t.connection[1])); }},
        {"a button on a device SDL reads", false, [](InputWait &t) { ASSERT_TRUE(writebyte(t.devicewriter)); }},
        {"a device appearing", true,
         [](InputWait &t) { ASSERT_EQ(mkfifo((t.folder + "/event7").c_str(), 0644), 0); }},
        {"a device given its permissions", true,
         [](InputWait &t) { ASSERT_EQ(chmod((t.folder + "/event0").c_str(), 0600), 0); }},
    };
    opendevice("event0");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stopinputwait();
        ASSERT_TRUE(blockoninput(connection[0], c.hotplug));
        // Nothing yet: the idle descriptors let it sleep its time out.
        justbefore = nullptr;
        blockings = 0;
        EXPECT_EQ(waitforinput(1, SDL_ALLEVENTS), INPUT_TIMEDOUT);
        EXPECT_EQ(blockings, 1);
        justbefore = [&] { c.act(*this); };
        EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
        // What woke it is read away at the next look, and sleeps no more.
        char drain[16];
        while (read(connection[0], drain, sizeof drain) > 0) {
        }
    }
}

// SDL turns these into a quit event; one that comes after the wait's last
// look at the queue must still end the wait at once, not when some other
// event comes.
TEST_F(InputWait, ASignalSentJustBeforeTheWaitBlocksEndsIt)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onsignal;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(sig, &action, nullptr), 0);
        ASSERT_TRUE(blockoninput(connection[0], false));
        signalled = 0;
        justbefore = [sig] { raise(sig); };
        EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
        EXPECT_EQ(signalled, 1);
        // Held back only during the wait.
        sigset_t now;
        ASSERT_EQ(sigprocmask(SIG_SETMASK, nullptr, &now), 0);
        EXPECT_FALSE(sigismember(&now, sig));
    }
}

TEST_F(InputWait, AnEventInTheQueueEndsOnlyAWaitForItsKind)
{
    ASSERT_TRUE(blockoninput(connection[0], false));
    pushpress(4);
    EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_QUEUED);
    EXPECT_EQ(blockings, 0);
    // The pause between two computers' moves waits for a quit alone; the
    // press stays queued, and does not keep waking it.
    EXPECT_EQ(waitforinput(1, SDL_QUITMASK), INPUT_TIMEDOUT);
    EXPECT_EQ(blockings, 1);
    pushquit();
    EXPECT_EQ(waitforinput(guard, SDL_QUITMASK), INPUT_QUEUED);
    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
}

// SDL opens a device some time after it appears (a pad plugged in): the
// wait then reads it too.
TEST_F(InputWait, WakesForADeviceSDLOpenedAfterTheWaitsBegan)
{
    ASSERT_TRUE(blockoninput(-1, false));
    EXPECT_EQ(waitforinput(1, SDL_ALLEVENTS), INPUT_TIMEDOUT);
    opendevice("event3");
    justbefore = [this] { ASSERT_TRUE(writebyte(devicewriter)); };
    EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
}

// Where it cannot block on everything SDL reads, the wait looks every
// 10 ms, as SDL's own wait does, and says why once.
TEST_F(InputWait, LooksEveryFewMillisecondsWhereItCannotReadWhatSDLReads)
{
    struct Case {
        const char *name;
        std::function<void(InputWait &)> make;
        const char *said;
    };
    const Case cases[] = {
        {"a device the game may not read",
         [](InputWait &t) {
             t.opendevice("event0");
             ASSERT_EQ(chmod((t.folder + "/event0").c_str(), 0), 0);
         },
         "(Permission denied), which SDL reads"},
        {"something that is not a device",
         [](InputWait &t) {
             ASSERT_EQ(mkdir((t.folder + "/event0").c_str(), 0755), 0);
             t.device = open((t.folder + "/event0").c_str(), O_RDONLY | O_DIRECTORY);
             ASSERT_GE(t.device, 0);
         },
         "(Is a directory), which SDL reads"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.said).find("Permission") != std::string::npos && geteuid() == 0) {
            // Root reads a device whatever its permissions.
            continue;
        }
        TearDown();
        SetUp();
        c.make(*this);
        ASSERT_TRUE(blockoninput(connection[0], true));
        testing::internal::CaptureStderr();
        // A blocking wait would sleep for ever here.
        EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
        EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(blockings, 0);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
    }
}

TEST_F(InputWait, LooksEveryFewMillisecondsWhereItCannotWatchForNewDevices)
{
    std::string missing = folder + "/missing";
    inputfolder = missing.c_str();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(blockoninput(-1, true));
    EXPECT_EQ(inputway, INPUTWAY_STEPS);
    EXPECT_EQ(waitforinput(guard, SDL_ALLEVENTS), INPUT_WOKEN);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(blockings, 0);
    EXPECT_EQ(said, "noughts: cannot watch for new input devices in " + missing +
                        " (No such file or directory); looking for input every 10 ms instead\n");
}

} // namespace
