// Drawn through the real headless GL window of PhotoShell.h (Window::create): the photo view against
// the show's sparkles, which keep bursting in the same layer while the view is open.
#include "PhotoShell.h"

#include "app/TeskEffectLayer.h"
#include "engine/render/ParticleSystem.h"
#include "scenes/show/PrintScreenView.h"

namespace {

using namespace engine;
using showtest::PhotoShell;

class PhotoOrderTest : public PhotoShell {
protected:
    static std::vector<ParticleSystem*> sparkles()
    {
        std::vector<ParticleSystem*> out;
        for (const auto& c : TeskEffectLayer::getInstance()->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) out.push_back(p);
        return out;
    }
    static PrintScreenView* photoView()
    {
        for (const auto& c : TeskEffectLayer::getInstance()->children())
            if (auto* v = dynamic_cast<PrintScreenView*>(c.get())) return v;
        return nullptr;
    }
};

TEST_F(PhotoOrderTest, SparklesBurstingAfterThePhotoViewOpensDrawBelowIt)
{
    enter(SCENE_SHOW1);
    TeskEffectLayer::getInstance()->addPrintScreen();
    frames(1);
    PrintScreenView* view = photoView();
    ASSERT_NE(view, nullptr);
    Node* close = view->getUINode()->childByName("close");
    ASSERT_NE(close, nullptr);
    step(3.1f); // the show's next sparkle comes while the view is open
    // And one right on the close button, as the show's random ones sometimes are.
    TeskEffectLayer::getInstance()->addParticle("daxing.plist", centreOf(close), false);
    step(0.2f);
    ASSERT_GE(sparkles().size(), 2u);

    Ref<Image> with = screen();
    for (ParticleSystem* p : sparkles())
        p->setVisible(false);
    Ref<Image> without = screen();
    ASSERT_TRUE(with && without);
    // The middle of the button, where its picture is opaque.
    const Rect box = close->parent()->worldTransform().applyToRect(close->boundingBox());
    int covered = 0, all = 0;
    for (float y = box.midY() - box.size.height * 0.3f; y <= box.midY() + box.size.height * 0.3f; y += 2) {
        for (float x = box.midX() - box.size.width * 0.3f; x <= box.midX() + box.size.width * 0.3f; x += 2) {
            covered += !near(pixelAt(*with, {x, y}), pixelAt(*without, {x, y}), 8);
            ++all;
        }
    }
    EXPECT_GT(all, 100);
    EXPECT_EQ(covered, 0) << "of " << all << " pixels of the close button, under a sparkle";
}

} // namespace
