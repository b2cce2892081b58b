// Modal views (popups, the you-may-like popup, the photo view) over a pack that lacks their
// layouts: each is discarded at creation with a log line, touching nothing outside itself, so no
// empty layer is left to swallow every tap and the screen below runs on.

#include "scenes/flow/FlowShell.h"

#include "engine/actions/Interval.h"
#include "privacy/KeFuView.h"
#include "privacy/PingFenView.h"
#include "promo/AppView.h"
#include "promo/CaiNiXiHuanView.h"
#include "promo/TuiChuView.h"
#include "scenes/show/PrintScreenView.h"

#include <functional>

using namespace engine;

namespace {

struct ModalCase {
    const char* name;
    std::function<Ref<Node>()> create;
    const char* layout; // the file the log names
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class MissingLayoutTest : public flowtest::FlowShell, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(MissingLayoutTest, TheViewIsNotMadeAndTapsReachTheScreenBelow)
{
    const ModalCase& c = GetParam();
    Ref<flowtest::TouchProbe> below = flowtest::TouchProbe::create();
    TeskMainLayer::getInstance()->addUINode(below);
    Ref<Node> dancer = Node::create();
    below->addChild(dancer);
    dancer->runAction(RotateBy::create(10, 360));
    frames(1);

    EXPECT_EQ(c.create(), nullptr);
    EXPECT_TRUE(logged(c.layout)) << "the missing file is named";
    EXPECT_TRUE(logged("its layout is missing; the view is not shown"));
    for (const RecordingHost::Call& call : host->calls())
        EXPECT_NE(call.name, "hideBanner") << "a discarded view leaves the banner as it was";
    const float angle = dancer->rotation();
    step(0.5f);
    EXPECT_NE(dancer->rotation(), angle) << "the screen below is not paused";
    tap({540, 960});
    EXPECT_EQ(below->began, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Views, MissingLayoutTest,
    ::testing::Values(ModalCase{"you-may-like popup", [] { return Ref<Node>(CaiNiXiHuanView::create()); },
                                "apps/app_zhanshi_shu.csb"},
                      ModalCase{"app wall", [] { return Ref<Node>(AppView::create()); }, ".csb"},
                      ModalCase{"exit dialog", [] { return Ref<Node>(TuiChuView::create()); }, ".csb"},
                      ModalCase{"rating prompt", [] { return Ref<Node>(PingFenView::create()); },
                                "pingfen_res/PingFen_node.csb"},
                      ModalCase{"support page", [] { return Ref<Node>(KeFuView::create()); }, ".csb"},
                      ModalCase{"photo view", [] { return Ref<Node>(PrintScreenView::create()); },
                                "printscreen/printscreen.csb"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
