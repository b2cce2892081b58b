/*
 * Puts stored nail pictures onto a hand's ten places and checks what each place then holds. The
 * tests fill the list that nails() returns, where index n - 1 belongs to nail n, then call
 * onAddZhiJia and look at the children, position and scale of the places. The hand is built in
 * code and handed to the main layer before every test, so a test needs only the store and the
 * call.
 */
#include "scenes/makeup/MakeupShell.h"

#include "scenes/makeup/AddNailsView.h"

#include "engine/render/RenderTarget.h"

using namespace engine;

namespace {

// A hand of ten nail places built in code, each holding the layout's bare nail picture.
class HandView : public AddNailsView {
public:
    static Ref<HandView> create() { return createView<HandView>(); }
    const char* typeName() const override { return "HandView"; }
    void onRun() override
    {
        Ref<Node> ui = Node::create();
        Ref<Node> group = Node::create();
        group->setName("zhijia");
        ui->addChild(group.get());
        for (int n = 1; n <= 10; ++n) {
            Ref<Node> place = Node::create();
            place->setName("zhijia" + std::to_string(n));
            // The middle of a 40 x 60 place is (20, 30) in its own coordinates, which is where a
            // centred picture is expected.
            place->setContentSize({40, 60});
            place->setAnchorPoint({0.5f, 0.5f});
            place->setPosition(100.0f * static_cast<float>(n), 300);
            Ref<Node> bare = Node::create();
            bare->setName("nail");
            place->addChild(bare.get());
            group->addChild(place.get());
        }
        setUINode(ui.get());
        addChild(ui.get());
    }
    Node* place(int n) const
    {
        return getUINode()->childByName("zhijia")->childByName("zhijia" + std::to_string(n));
    }
};

class NailBase : public makeuptest::MakeupShell {
protected:
    void SetUp() override
    {
        MakeupShell::SetUp();
        hand = HandView::create();
        TeskMainLayer::getInstance()->addUINode(hand.get());
    }
    Ref<HandView> hand;
};

TEST_F(NailBase, BareNailsLeaveEveryPlaceAsTheLayoutDrewIt)
{
    hand->onAddZhiJia();
    for (int n = 1; n <= 10; ++n) {
        // Asserted, not just expected, because the next line indexes the first child.
        ASSERT_EQ(hand->place(n)->children().size(), 1u) << n;
        EXPECT_EQ(hand->place(n)->children()[0]->name(), "nail");
    }
}

TEST_F(NailBase, APaintedNailReplacesItsPlaceCentredAndStretched)
{
    // On the drawing screen the nail was 20 x 30: the place is twice as wide and twice as high.
    Ref<RenderTarget> painted = paintedNail({20, 30});
    nails()[2] = painted;
    hand->onAddZhiJia();
    Node* three = hand->place(3);
    ASSERT_EQ(three->children().size(), 1u);
    EXPECT_EQ(three->children()[0].get(), painted.get());
    EXPECT_FLOAT_EQ(painted->position().x, 20);
    EXPECT_FLOAT_EQ(painted->position().y, 30);
    EXPECT_FLOAT_EQ(painted->scaleX(), 2);
    EXPECT_FLOAT_EQ(painted->scaleY(), 2);
    EXPECT_TRUE(painted->drawsAnchorBoxOnly()) << "only the nail's box of the capture is drawn";
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_EQ(hand->place(n)->children()[0]->name(), "nail") << n;

    // Twice in a row: still exactly one picture.
    hand->onAddZhiJia(3);
    ASSERT_EQ(three->children().size(), 1u);
    EXPECT_EQ(three->children()[0].get(), painted.get());
}

TEST_F(NailBase, APictureStillShownElsewhereMovesToThisHand)
{
    Ref<HandView> other = HandView::create();
    TeskMainLayer::getInstance()->addChild(other.get());
    Ref<RenderTarget> painted = paintedNail({40, 30});
    nails()[6] = painted;
    other->onAddZhiJia(7);
    ASSERT_EQ(painted->parent(), other->place(7));
    // The first hand's bare nail went when the picture came in, so once the picture moves here
    // that place is left with no child at all.
    hand->onAddZhiJia(7);
    EXPECT_EQ(painted->parent(), hand->place(7));
    EXPECT_TRUE(other->place(7)->children().empty());
    // The axes stretch separately: 40 / 40 = 1 across, 60 / 30 = 2 up.
    EXPECT_FLOAT_EQ(painted->scaleX(), 1);
    EXPECT_FLOAT_EQ(painted->scaleY(), 2);
}

TEST_F(NailBase, NailNumbersOutsideOneToTenDoNothingAndLogOnce)
{
    // With a picture stored for nail 1, a bad number clamped to 1 or taken as the whole hand would
    // change place 1 and fail the loop below.
    nails()[0] = paintedNail({20, 30});
    for (int bad : {0, 11, -3, 100})
        hand->onAddZhiJia(bad);
    EXPECT_EQ(logCount("no nail"), 1u);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(hand->place(n)->children()[0]->name(), "nail") << n;
}

} // namespace
