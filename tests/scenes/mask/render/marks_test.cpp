// In its own program: it opens a GL window, which the sanitizer build runs without the leak check.
//
// The hand-care marks drawn for real: each kind of mark, at the moment of play when it is on the
// hand, drawn as it is and with it gone, so that a mark the player cannot see (too faint, hidden
// under the hand, drawn in the skin's colour) fails here.
#include "scenes/mask/MaskSteps.h"

#include "support/RenderFixture.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"

#include <functional>

using namespace engine;

namespace {

class MaskMarksOnScreen : public masktest::MaskSteps {
public:
    // For the table of kinds below.
    using MaskShell::childrenNamed;
    using MaskShell::childrenNotNamed;
    using MaskShell::closeUpGroup;
    using MaskShell::pickUp;
    using MaskShell::visit;
    using MaskShell::wholePart;
    using ShellFixture::step;

protected:
    void SetUp() override
    {
        gptest::RenderFixture::window(); // the renderer the targets draw with
        MaskSteps::SetUp();
    }

    // The hands as the player sees them, without the tray and the effect layer (tools, sparkles
    // and the guide hand come and go on their own).
    Ref<Image> screen() const
    {
        tray->setVisible(false);
        TeskEffectLayer::getInstance()->setVisible(false);
        const Size s = Director::get().windowSize();
        Ref<RenderTarget> target =
            RenderTarget::create(static_cast<int>(s.width), static_cast<int>(s.height));
        target->beginWithClear({0, 0, 0, 255});
        target->draw(Director::get().runningScene());
        target->end();
        tray->setVisible(true);
        TeskEffectLayer::getInstance()->setVisible(true);
        return target->readPixels();
    }

    // Share of the pixels of the node's box on screen whose colour differs clearly between the two
    // pictures.
    static float changedShare(const Image& a, const Image& b, const Node* node)
    {
        const Rect box = node->parent()->worldTransform().applyToRect(node->boundingBox());
        const int x0 = std::max(0, static_cast<int>(box.minX())),
                  x1 = std::min(a.width(), static_cast<int>(box.maxX()));
        const int y0 = std::max(0, static_cast<int>(box.minY())),
                  y1 = std::min(a.height(), static_cast<int>(box.maxY()));
        int changed = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            const size_t row = static_cast<size_t>(a.height() - 1 - y) * static_cast<size_t>(a.width());
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = a.data() + (row + static_cast<size_t>(x)) * 4;
                const uint8_t* q = b.data() + (row + static_cast<size_t>(x)) * 4;
                int diff = 0;
                for (int c = 0; c < 3; ++c)
                    diff = std::max(diff, std::abs(p[c] - q[c]));
                changed += diff >= kClearly;
                ++all;
            }
        }
        return all ? static_cast<float>(changed) / static_cast<float>(all) : 0;
    }

    // How clearly each of `marks` shows: drawn as it is against drawn without it.
    std::vector<float> showing(const std::vector<Node*>& marks) const
    {
        Ref<Image> with = screen();
        for (Node* m : marks)
            m->setVisible(false);
        Ref<Image> without = screen();
        for (Node* m : marks)
            m->setVisible(true);
        std::vector<float> out;
        for (Node* m : marks)
            out.push_back(changedShare(*with, *without, m));
        return out;
    }

    static constexpr int kClearly = 16; // of 255, on the clearest channel
};

using Marks = std::function<std::vector<Node*>(MaskMarksOnScreen&)>;

struct Kind {
    const char* what;
    MASK_STEP step; // the step during which the marks are on the hand
    float settle;   // seconds into that step
    Marks marks;    // brings them on screen if need be, and names them
    float share;    // least share of each mark's box that must change
};

Marks inGroup(const char* group, bool closeUp, const char* only = "")
{
    return [=](MaskMarksOnScreen& t) {
        return MaskMarksOnScreen::childrenNamed(closeUp ? t.closeUpGroup(group) : t.wholePart(group), only);
    };
}

std::vector<Node*> foamAreas(MaskMarksOnScreen& t)
{
    return MaskMarksOnScreen::childrenNotNamed(t.wholePart("paopao"), "paopao");
}

// Each drip at the top of its fall, where it shows most.
std::vector<Node*> drips(MaskMarksOnScreen& t)
{
    std::vector<Node*> out;
    for (Node* wet : MaskMarksOnScreen::childrenNamed(t.wholePart("shi"), "shi")) {
        for (const auto& drip : wet->children()) {
            drip->stopAllActions();
            drip->setPosition(wet->contentSize().width * 0.5f, wet->contentSize().height * 0.5f);
            drip->setOpacity(255);
            out.push_back(drip.get());
        }
    }
    return out;
}

// The sheen at its brightest: every blob rubbed in, the massage hand not yet put down.
std::vector<Node*> sheen(MaskMarksOnScreen& t)
{
    t.pickUp();
    t.visit(MaskMarksOnScreen::childrenNamed(t.wholePart("hushoushuangpos"), "hushoushuang"), 0, 0);
    t.step(0.6f);
    return {t.wholePart("hushoushuang")};
}

TEST_F(MaskMarksOnScreen, EveryKindOfMarkShowsClearlyUntilItIsTreated)
{
    const Kind kinds[] = {
        // Where the soap still has to go: the areas other than the bubbles it leaves.
        {"foam areas", MASK_STEP_SOAP, 0.6f, foamAreas, 0.1f},
        {"foam bubbles", MASK_STEP_SHOWER, 0.6f, inGroup("paopao", false, "paopao"), 0.1f},
        // One picture over both hands: its box is the whole layout.
        {"stains", MASK_STEP_SHOWER, 0.6f,
         [](MaskMarksOnScreen& t) { return std::vector<Node*>{t.wholePart("wuzei")}; }, 0.008f},
        {"wet areas", MASK_STEP_TOWEL, 0.6f, inGroup("shi", false), 0.3f},
        {"drips", MASK_STEP_TOWEL, 0.6f, drips, 0.2f},
        {"dirt", MASK_STEP_NEEDLE, 1.05f, inGroup("wugou", true), 0.2f},
        {"dead skin", MASK_STEP_SCISSORS, 0, inGroup("sipi", true), 0.25f},
        {"long nails", MASK_STEP_CLIPPER, 0, inGroup("dazhijia", true), 0.25f},
        {"cracks", MASK_STEP_FILE, 0, inGroup("liewen", true), 0.05f},
        {"cream spots", MASK_STEP_CREAM, 1.05f, inGroup("hushoushuangpos", false, "hushoushuangflag"), 0.15f},
        {"cream blobs", MASK_STEP_MASSAGE, 0.6f, inGroup("hushoushuangpos", false, "hushoushuang"), 0.2f},
        // Whole-layout too.
        {"sheen", MASK_STEP_MASSAGE, 0.6f, sheen, 0.05f},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        playUpTo(k.step);
        step(k.settle);
        const std::vector<Node*> marks = k.marks(*this);
        ASSERT_FALSE(marks.empty());
        const std::vector<float> shares = showing(marks);
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_GE(shares[i], k.share) << marks[i]->name() << " " << i << " of " << marks.size();
        }
    }
}

} // namespace
