/*
 * Drives a headless window and the director together and checks what comes out: frames drawn or
 * presented, pixels in a PNG, and touches and keys delivered to listeners. Input is pushed onto
 * SDL's queue, drained by pumpEvents() and followed by one director frame before the listeners'
 * records are read. The director and the SDL queue are shared by the whole process, so tests take
 * baselines or flush the queue instead of assuming a fresh start. Game coordinates have y pointing
 * up, while SDL's mouse has y pointing down.
 */
#include "engine/input/Listener.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

using namespace engine;

using RenderWindow = gptest::RenderFixture;

TEST_F(RenderWindow, HeadlessDrawsOnlyWhenAsked)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    // A baseline, because the checks below are about how far the count moves and not its value.
    uint64_t drawn = Director::get().framesDrawn();
    Director::get().advance(10);
    EXPECT_EQ(Director::get().framesDrawn(), drawn);
    Director::get().requestDraw();
    // One request is worth one draw: three frames pass and the count rises by one.
    Director::get().advance(3);
    EXPECT_EQ(Director::get().framesDrawn(), drawn + 1);
    EXPECT_EQ(Director::get().windowSize(), window().size());
}

TEST_F(RenderWindow, ScreenshotWritesTheFrame)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<Sprite> dot = Sprite::createFromImage(solidImage(20, 20, {255, 0, 0, 255}));
    dot->setPosition(30, 1000); // near the top-left corner of the window
    scene->addChild(dot);
    std::string path = tempDir() + "/frame.png";
    ASSERT_TRUE(window().screenshot(path));
    Ref<Image> shot = Image::load(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 768);
    EXPECT_TRUE(near(pixelAt(*shot, 30, 1000), {255, 0, 0, 255}));
    // The 20 x 20 dot covers x 20 to 40 and y 990 to 1010, so this point shows the bare
    // background, which is opaque black.
    EXPECT_TRUE(near(pixelAt(*shot, 300, 300), {0, 0, 0, 255}));
    // A folder that does not exist makes screenshot() return false.
    EXPECT_FALSE(window().screenshot(tempDir() + "/missing/dir/frame.png"));
}

// The frame goes to the file a band of rows at a time: every row must land in its place.
TEST_F(RenderWindow, AScreenshotReadInBandsKeepsEveryRowInPlace)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    const Size s = window().size();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    Ref<Image> rows = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes a pixel. The row number is split over two channels because one byte would
            // repeat after 256 rows: row 700 is stored as red 188 and green 2, and read back as
            // 188 | 2 << 8 = 700.
            uint8_t* p = rows->data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(y), p[1] = static_cast<uint8_t>(y >> 8), p[2] = 77, p[3] = 255;
        }
    Ref<Sprite> picture = Sprite::createFromImage(rows);
    // Centred at its own size, the picture covers the window exactly, so image row y should come
    // back as screenshot row y.
    picture->setPosition(s.width / 2, s.height / 2);
    scene->addChild(picture);
    const std::string path = tempDir() + "/rows.png";
    ASSERT_TRUE(window().screenshot(path));
    Ref<Image> shot = Image::load(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->height(), h);
    for (int y = 0; y < h; ++y)
        for (int x : {0, w / 2, w - 1}) {
            // Read by raw offset, with the same row order as the source image, so a flipped
            // capture fails as surely as a shifted band.
            const uint8_t* p = shot->data() + (static_cast<size_t>(y) * w + x) * 4;
            ASSERT_EQ(p[0] | p[1] << 8, y) << "x " << x;
        }
}

TEST_F(RenderWindow, MouseBecomesTouchZeroWithYUpAndEscapeIsBack)
{
    std::vector<Vec2> seen;
    std::vector<int> keys;
    Ref<TouchListener> touches = TouchListener::create();
    // Returning true claims the touch, so its move and its end are recorded here too.
    touches->onBegan = [&](const Touch& t) {
        seen.push_back(t.location);
        return true;
    };
    touches->onMoved = [&](const Touch& t) { seen.push_back(t.location); };
    touches->onEnded = [&](const Touch& t) { seen.push_back(t.location); };
    Director::get().input().addTouchListener(touches, 0);
    Ref<KeyListener> back = KeyListener::create();
    back->onPressed = [&](int code) { keys.push_back(code); };
    Director::get().input().addKeyListener(back, 0);

    // Pumping first brings pending platform events into the queue, and the flush then drops them,
    // so the presses below are not mixed with strays.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL_Event is a union: motion and button events keep x and y in different members, so the
    // type decides which one is filled.
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    mouse(SDL_MOUSEMOTION, 5, 5); // no button held: not a touch
    mouse(SDL_MOUSEBUTTONDOWN, 10, 24);
    mouse(SDL_MOUSEMOTION, 40, 124);
    mouse(SDL_MOUSEBUTTONUP, 40, 124);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_TRUE(window().pumpEvents());
    Director::get().advance(1);
    // Press, move and release make three entries; the motion at (5, 5) made none. With the window
    // 1024 high, a press at y 24 is 1024 - 24 = 1000, and the release at 124 is 900.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Vec2(10, 1000));
    EXPECT_EQ(seen[2], Vec2(40, 900));
    EXPECT_EQ(keys, std::vector<int>{keys::kBack});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit in the queue is reported through the return value, which was true for ordinary input
    // above.
    EXPECT_FALSE(window().pumpEvents());
}

TEST_F(RenderWindow, AResizedWindowKeepsTheGameSizeAndMapsTouchesThroughTheBars)
{
    Window::Options o;
    o.width = 300, o.height = 500, o.headless = true;
    // The director takes its window size from this new window, not the fixture's, as the
    // windowSize() check below shows.
    Ref<Window> own = Window::create(o);
    ASSERT_TRUE(own);

    // Twice as wide and three times as high: scale 2, the picture 600 x 1000 with 250-pixel bars
    // above and below.
    own->resize(600, 1500);
    ASSERT_EQ(own->outputSize(), Size(600, 1500));
    EXPECT_EQ(own->size(), Size(300, 500));
    EXPECT_EQ(Director::get().windowSize(), Size(300, 500));

    // Presses as the window's own events: SDL takes them through the letterbox on their way in.
    std::vector<Vec2> seen;
    Ref<TouchListener> touches = TouchListener::create();
    touches->onBegan = [&](const Touch& t) {
        seen.push_back(t.location);
        return false;
    };
    Director::get().input().addTouchListener(touches, 0);
    // SDL's renderer rescales mouse coordinates just for events carrying its own window's id, so
    // each press needs it.
    const Uint32 windowId = SDL_GetWindowID(SDL_RenderGetWindow(own->renderer().sdl()));
    struct Press {
        int x, y;
        Vec2 game;
    };
    // Game x is x / 2 and game y is 500 - (y - 250) / 2. So (100, 450) gives (50, 400), and (300,
    // 100) on the bar gives 500 + 75 = 575, outside the game's height and not clamped.
    const Press presses[] = {
        {300, 750, {150, 250}},                         // the centre stays the centre
        {0, 250, {0, 500}},                             // the picture's top-left corner
        {600, 1250, {300, 0}},                          // its bottom-right corner
        {100, 450, {50, 400}},  {300, 100, {150, 575}}, // on the upper bar: above the game
    };
    for (const Press& p : presses) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.windowID = windowId;
        down.button.button = SDL_BUTTON_LEFT, down.button.x = p.x, down.button.y = p.y;
        SDL_PushEvent(&down);
        // The release ends this press, so the next one counts as a new touch and not as a button
        // already held.
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&up);
        own->pumpEvents();
        Director::get().advance(1);
        ASSERT_FALSE(seen.empty()) << p.x << ", " << p.y;
        EXPECT_EQ(seen.back(), p.game) << p.x << ", " << p.y;
        // Emptied so that the check for an entry speaks for the next press alone.
        seen.clear();
    }

    // A capture is still the game's size, the picture where the game put it.
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<Sprite> dot = Sprite::createFromImage(solidImage(20, 20, {255, 0, 0, 255}));
    dot->setPosition(40, 460);
    scene->addChild(dot);
    std::string path = tempDir() + "/resized.png";
    ASSERT_TRUE(own->screenshot(path));
    Ref<Image> shot = Image::load(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 500);
    EXPECT_TRUE(near(pixelAt(*shot, 40, 460), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(*shot, 150, 250), {0, 0, 0, 255}));
    // The director lets go of the scene before `own` and the local refs are destroyed at the end
    // of the test.
    Director::get().runScene(nullptr);
}

TEST_F(RenderWindow, AStillScreenIsNotPresentedAgain)
{
    Window::Options o;
    o.width = 200, o.height = 200, o.headless = true;
    Ref<Window> own = Window::create(o);
    ASSERT_TRUE(own);
    own->setSkipStillFrames(true);
    Ref<Scene> scene = Scene::create();
    Ref<Image> red = solidImage(10, 10, {255, 0, 0, 255});
    Ref<Sprite> dot = Sprite::createFromImage(red);
    dot->setPosition(50, 50);
    scene->addChild(dot);
    Ref<Sprite> hidden = Sprite::createFromImage(red);

    uint64_t presented = 0;
    // Draws once and tells whether that draw was presented, by comparing the window's counter with
    // the value kept from the call before.
    auto frame = [&] {
        own->drawFrame(*scene);
        bool shown = own->framesPresented() != presented;
        presented = own->framesPresented();
        return shown;
    };
    EXPECT_TRUE(frame()) << "the first frame";
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    dot->setPosition(51, 50);
    EXPECT_TRUE(frame()) << "a node moved";
    dot->setOpacity(128);
    EXPECT_TRUE(frame()) << "a node faded";
    dot->setOpacity(128);
    EXPECT_FALSE(frame()) << "set to what it was: the same picture";
    // Hidden before it is added; the other way round, the scene would hold a visible new node for
    // a moment.
    hidden->setVisible(false);
    scene->addChild(hidden);
    EXPECT_FALSE(frame()) << "a hidden node draws nothing";
    hidden->setVisible(true);
    EXPECT_TRUE(frame());
    // Writing to the image changes the copy in memory, and update() carries it to the texture. No
    // node property changes, so the window has to notice the texture's new contents.
    red->data()[0] = 0;
    ASSERT_TRUE(dot->texture()->update(red.get()));
    EXPECT_TRUE(frame()) << "the pixels of a texture on screen changed";
    EXPECT_FALSE(frame());
    // Nothing in the scene differs here; invalidate() alone makes the next draw count as new.
    own->invalidate();
    EXPECT_TRUE(frame()) << "the window was exposed";
}
