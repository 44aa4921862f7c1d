// The message screen after a drawn computer game: where each typed
// character lands, the pause after each, the wait for Start, and the font it
// falls back on.
#include "app/app.h"
#include "render/render.h"
#include "skin/skin.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string message =
    "A strange game.\nThe only way to win\nis not to play...\n\n\n(Press Start to continue)";

// One typed character: where its top-left corner should go and the pixels
// its own rendering inks, relative to that corner.
struct glyph {
    char c;
    int x, y, w, h;
    std::vector<SDL_Rect> ink;
};

std::vector<SDL_Rect> inkof(TTF_Font *f, char c)
{
    char one[2] = {c, '\0'};
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *s = TTF_RenderText_Solid(f, one, white);
    std::vector<SDL_Rect> ink;
    if (!s)
        return ink;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            if (samecolour(pixel(s, x, y), 255, 255, 255, 0))
                ink.push_back({Sint16(x), Sint16(y), 1, 1});
    SDL_FreeSurface(s);
    return ink;
}

// Each character measured on its own; a line starts again at the left, one
// measured height below the line before.
std::vector<glyph> layout(TTF_Font *f)
{
    std::vector<glyph> glyphs;
    int x = 0, y = 0, w = 0, h = 0;
    for (char c : message) {
        if (c == '\n') {
            y += h;
            x = 0;
            w = 0;
            continue;
        }
        x += w;
        char one[2] = {c, '\0'};
        EXPECT_EQ(TTF_SizeText(f, one, &w, &h), 0);
        glyphs.push_back({c, x, y, w, h, inkof(f, c)});
    }
    return glyphs;
}

bool inked(const glyph &g, const SDL_Rect &dot)
{
    return samecolour(pixel(screen, g.x + dot.x, g.y + dot.y), 255, 255, 255);
}

// What the screen shows at each pause: the character typed just before it
// should already be there.
std::vector<Uint32> pauses;
std::vector<bool> typedbeforepause;
const std::vector<glyph> *expected = nullptr;
void (*onlastpause)() = nullptr;

void recordpause(Uint32 ms)
{
    size_t k = pauses.size();
    pauses.push_back(ms);
    if (expected && k < expected->size() && !(*expected)[k].ink.empty())
        typedbeforepause.push_back(inked((*expected)[k], (*expected)[k].ink.front()));
    if (pauses.size() == 76 && onlastpause)
        onlastpause();
}

void pushbuttonof(int joystick, int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = Uint8(joystick);
    e.jbutton.button = Uint8(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

bool queueempty()
{
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
}

// Should the screen fail to see a Start already queued, a Start from the
// first pad is pushed after a generous grace, so that the test fails
// instead of waiting for ever.
std::mutex rescuelock;
std::condition_variable rescuecalled;
bool rescuecancelled = false;
std::atomic<bool> rescued{false};
std::thread *rescuer = nullptr;
std::atomic<bool> startsent{false};  // set by pressstartlater's thread

void startrescue()
{
    rescuer = new std::thread([] {
        std::unique_lock<std::mutex> lock(rescuelock);
        if (!rescuecalled.wait_for(lock, std::chrono::seconds(5), [] { return rescuecancelled; })) {
            rescued = true;
            pushpress(8);
        }
    });
}

void stoprescue()
{
    if (!rescuer)
        return;
    {
        std::lock_guard<std::mutex> lock(rescuelock);
        rescuecancelled = true;
    }
    rescuecalled.notify_all();
    rescuer->join();
    delete rescuer;
    rescuer = nullptr;
}

void greyscreen()
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 40, 40));
}

class MessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        pauses.clear();
        typedbeforepause.clear();
        expected = nullptr;
        rescuecancelled = false;
        rescued = false;
        startsent = false;
        delayhook = recordpause;
        onlastpause = startrescue;
    }
    void TearDown() override
    {
        stoprescue();
        EXPECT_FALSE(rescued) << "the queued Start did not end the wait";
    }
    void loadtinyskin()
    {
        tinyskin("tiny");
        ASSERT_TRUE(loadskin("tiny"));
    }
};

// Checks the finished screen against the layout of the font in use.
void expecttyped(const std::vector<glyph> &glyphs)
{
    ASSERT_EQ(glyphs.size(), 76u);
    int h = glyphs[0].h;
    EXPECT_EQ(glyphs[0].x, 0);
    EXPECT_EQ(glyphs[0].y, 0);
    const glyph &paren = glyphs[76 - 25];
    ASSERT_EQ(paren.c, '(');
    EXPECT_EQ(paren.x, 0);
    EXPECT_EQ(paren.y, 5 * h);

    for (size_t k = 0; k < glyphs.size(); k++) {
        const glyph &g = glyphs[k];
        int missing = 0;
        for (const SDL_Rect &dot : g.ink)
            missing += !inked(g, dot);
        EXPECT_EQ(missing, 0) << "character " << k << " '" << g.c << "' expected at " << g.x << "," << g.y;
    }
    // Black everywhere the text does not reach: beyond each line's end and
    // in the two empty lines.
    SDL_Color corner = pixel(screen, 319, 239);
    EXPECT_TRUE(samecolour(corner, 0, 0, 0, 0));
    for (size_t k = 0; k + 1 < glyphs.size(); k++)
        if (glyphs[k + 1].y != glyphs[k].y) {
            SDL_Color after = pixel(screen, glyphs[k].x + glyphs[k].w + 4, glyphs[k].y + h / 2);
            EXPECT_TRUE(samecolour(after, 0, 0, 0, 0)) << "ink after the line ending at " << k;
        }
    for (int y = 3 * h; y < 5 * h; y++)
        for (int x = 0; x < 100; x += 3)
            ASSERT_TRUE(samecolour(pixel(screen, x, y), 0, 0, 0, 0)) << "ink in the empty lines at " << x << "," << y;
}

TEST_F(MessageTest, TypesEachCharacterWhereItsMeasuredNeighboursPutIt)
{
    loadtinyskin();
    TTF_Font *skinfont = font;
    std::vector<glyph> glyphs = layout(font);
    expected = &glyphs;
    greyscreen();
    pushpress(8);
    aidraws();
    EXPECT_EQ(font, skinfont) << "the skin's font was replaced";
    expecttyped(glyphs);

    EXPECT_EQ(pauses, std::vector<Uint32>(76, 100)) << "one pause per character, none per line break";
    EXPECT_EQ(typedbeforepause, std::vector<bool>(typedbeforepause.size(), true))
        << "a character appeared only after its pause";
}

TEST_F(MessageTest, WithoutAFontOpensTheLastResortOne)
{
    ASSERT_EQ(font, nullptr);
    TTF_Font *reference = TTF_OpenFont("quib.ttf", 18);
    ASSERT_NE(reference, nullptr);
    greyscreen();
    pushpress(8);
    aidraws();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(TTF_FontHeight(font), TTF_FontHeight(reference));
    int w = 0, h = 0, rw = 0, rh = 0;
    TTF_SizeText(font, "A strange game.", &w, &h);
    TTF_SizeText(reference, "A strange game.", &rw, &rh);
    EXPECT_EQ(w, rw);
    EXPECT_EQ(h, rh);
    expecttyped(layout(reference));
    TTF_CloseFont(reference);
}

TEST_F(MessageTest, WithoutAnyFontEndsTheProgram)
{
    ASSERT_EQ(unlink("quib.ttf"), 0);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            aidraws();
        },
        testing::ExitedWithCode(1), "No font could be loaded");
}

TEST_F(MessageTest, OnlyStartEndsTheWaitAndEverythingQueuedWithItIsTaken)
{
    loadtinyskin();
    pushpress(3);
    pushbuttonof(0, 8, false);
    pushpress(12);
    pushpress(8);
    pushpress(5);
    pushpress(8);
    aidraws();
    EXPECT_TRUE(queueempty());
}

// A quit request (the window closed, SIGTERM) ends the wait as Start does,
// and is left for the main loop, which then ends the game.
TEST_F(MessageTest, AQuitEndsTheWaitAndIsLeftForTheMainLoop)
{
    struct Case {
        const char *name;
        bool startfirst;
    };
    const Case cases[] = {{"quit alone", false}, {"Start then quit", true}};
    loadtinyskin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pushpress(3);
        if (c.startfirst)
            pushpress(8);
        pushquit();
        pushpress(12);
        pauses.clear();
        aidraws();
        EXPECT_EQ(pauses.size(), 1u) << "the typing went on after the request to quit";
        SDL_Event event;
        ASSERT_EQ(SDL_PollEvent(&event), 1) << "the quit request was dropped";
        EXPECT_EQ(event.type, SDL_QUIT);
        EXPECT_TRUE(queueempty());
    }
}

TEST_F(MessageTest, StartFromAnyJoystickCounts)
{
    loadtinyskin();
    pushbuttonof(1, 8, true);
    aidraws();
    EXPECT_TRUE(queueempty());
}

std::thread *presser = nullptr;

// Presses Start a while after the message is typed, so that the screen has
// long had the chance to end on any event queued before it.
void pressstartlater()
{
    presser = new std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        startsent = true;
        pushpress(8);
    });
}

TEST_F(MessageTest, WaitsThroughOtherEventsUntilStart)
{
    loadtinyskin();
    pushpress(9);
    pushbuttonof(0, 8, false);
    pushpress(13);
    onlastpause = pressstartlater;
    aidraws();
    EXPECT_TRUE(startsent) << "returned before Start was pressed";
    ASSERT_NE(presser, nullptr);
    presser->join();
    delete presser;
    EXPECT_TRUE(queueempty());
}

} // namespace
