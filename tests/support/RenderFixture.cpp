/*
 * Gives rendering tests a GL window, a reset director, a record of the log and ways to read pixels
 * back. SetUp() gets the shared window before it resets and sizes the director, then routes the
 * log into `lines_`; TearDown() undoes this and deletes the temporary folder if a test asked for
 * one. captureScreen() hands the running scene to renderToImage(), which draws into an off-screen
 * target, and pixelAt() turns world coordinates into rows of the picture that comes back.
 */
#include "support/RenderFixture.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace gptest {

namespace fs = std::filesystem;

engine::Window& RenderFixture::window()
{
    // One window for the program: GL contexts are slow to make and the director has one drawer.
    static engine::Ref<engine::Window> shared = [] {
        engine::Window::Options options;
        options.headless = true;
        options.title = "tests";
        return engine::Window::create(options);
    }();
    // The function returns a reference, so it has nothing to return without a window; the whole
    // program stops rather than this test alone.
    if (!shared) {
        ADD_FAILURE() << "no headless window";
        std::abort();
    }
    return *shared;
}

void RenderFixture::SetUp()
{
    engine::Window& w = window();
    engine::Director::get().reset();
    engine::Director::get().setWindowSize(w.size());
    engine::Director::get().setDrawEveryFrame(false);
    // The sink shares ownership of the vector and doesn't capture the fixture, so a line logged
    // after the fixture is gone still has somewhere to go.
    auto lines = lines_;
    engine::log::setSink([lines](engine::log::Level, const std::string& tag, const std::string& message) {
        lines->push_back(tag + ": " + message);
        fprintf(stderr, "[%s] %s\n", tag.c_str(), message.c_str());
    });
}

void RenderFixture::TearDown()
{
    // Reset before the sink is removed, so lines logged while the scene comes down are still kept.
    engine::Director::get().reset();
    engine::log::resetSink();
    if (!temp_.empty()) {
        // With an error code, a failed removal doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(temp_, ec);
    }
}

engine::Ref<engine::Image> RenderFixture::solidImage(int width, int height, engine::Color4 c)
{
    engine::Ref<engine::Image> image = engine::Image::create(width, height);
    // A failed create() ends the loop at once and null is returned. Four bytes make a pixel: a 2 x
    // 2 picture has 16, written at 0, 4, 8 and 12.
    for (size_t i = 0; image && i < image->byteLength(); i += 4) {
        image->data()[i] = c.r;
        image->data()[i + 1] = c.g;
        image->data()[i + 2] = c.b;
        image->data()[i + 3] = c.a;
    }
    return image;
}

const std::string& RenderFixture::tempDir()
{
    if (temp_.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised names hold a slash; "Case/3" becomes "Case_3", which keeps the folder one
        // level deep.
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        // The process id keeps test programs running at the same time apart.
        fs::path dir = fs::temp_directory_path() / ("gp_" + std::to_string(getpid()) + "_" + name);
        fs::create_directories(dir);
        temp_ = dir.string();
    }
    return temp_;
}

std::string RenderFixture::writePicture(const std::string& name, const engine::Image& image)
{
    std::string path = (fs::path(tempDir()) / name).string();
    // The name may hold folders of its own, such as "a/b.png".
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(image.save(path)) << path;
    return path;
}

engine::Ref<engine::Image> RenderFixture::renderToImage(engine::Node* node, int width, int height,
                                                        engine::Color4 clear)
{
    // Called for its effect alone: the GL context must exist before a render target is made.
    window();
    engine::Ref<engine::RenderTarget> target = engine::RenderTarget::create(width, height);
    if (!target) return nullptr;
    target->beginWithClear(clear);
    target->draw(node);
    target->end();
    return target->readPixels();
}

engine::Ref<engine::Image> RenderFixture::captureScreen()
{
    engine::Scene* scene = engine::Director::get().runningScene();
    if (!scene) return nullptr;
    engine::Size s = window().size();
    return renderToImage(scene, static_cast<int>(s.width), static_cast<int>(s.height));
}

engine::Color4 RenderFixture::pixelAt(const engine::Image& image, int x, int y)
{
    // Rows are stored from the top while y counts from the bottom: in a picture 1024 high, y = 0
    // is row 1023 and y = 1023 is row 0.
    int row = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || row < 0 || row >= image.height()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the picture";
        return {};
    }
    const uint8_t* p =
        image.data() +
        (static_cast<size_t>(row) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool RenderFixture::near(engine::Color4 a, engine::Color4 b, int tolerance)
{
    // The limit is inclusive: with a tolerance of 3, 252 matches 255 and 251 does not.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

bool RenderFixture::logged(const std::string& fragment) const
{
    for (auto& line : *lines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string describe(engine::Color4 c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

} // namespace gptest
