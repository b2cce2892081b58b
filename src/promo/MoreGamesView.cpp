/*
 * Shows the more-games button with a changing picture and a spark circling its edge; a touch on it
 * opens the app wall. Both onRun versions load their layout, set it as the UI node and then call
 * addAction, which finds the button through that node. The main button also gets a bubble cluster
 * and slides in from the left.
 */
#include "promo/MoreGamesView.h"

#include "app/TeskReaderManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Singleton.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "promo/AddMoreView.h"
#include "promo/AppView.h"

#include <string>

using namespace engine;

namespace {

struct SharedFrame {
    int value = 1;
};

} // namespace

// One counter serves all these buttons, so a newly built one carries on the picture numbers at its
// first tick.
int& MoreGamesView::frameCounter() { return Singleton<SharedFrame>::get()->value; }

int MoreGamesView::nextFrame()
{
    // Runs from 1 to kFrames and wraps to 1. The counter starts at 1, the picture addAction shows
    // first, so the first step moves on to the next one.
    int& c = frameCounter();
    c = c + 1 > kFrames ? 1 : c + 1;
    return c;
}

void MoreGamesView::onRun()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio680_1024("moregames/moregames.csb", ALIGN_LEFT_BOTTOM,
                                                                SCALE_WIDTH);
    setUINode(ui.get());
    addChild(ui);
    addAction();
}

void MoreGamesBtnView::onRun()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio("moregames/moregames_btn.csb", ALIGN_NONE,
                                                        SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    // Scaled before addAction, which works out the spark's path from the button's scale.
    if (Node* b = findUI("moregames")) b->setScale(0.5f);
    addAction();
}

void MoreGamesView::addAction()
{
    auto* b = dynamic_cast<Sprite*>(findUI("moregames"));
    if (!b) return;
    b->showFrame("moregames/mainbtn_more_zh.png");
    Size bs = b->contentSize();
    if (Ref<Sprite> icon = Sprite::create("moregames/1.png")) {
        // Drawn behind the button's own art; the timer below finds it again by tag 0.
        b->addChild(icon, -1, 0);
        icon->setName("icon");
        icon->setPosition(bs.width * 0.5f, bs.height * 0.5f);
        icon->setScale(1.85f);
    }
    b->runAction(RepeatForever::create(
        Sequence::create({Delay::create(kFrameInterval), Call::create([b] {
                              int frame = nextFrame();
                              if (auto* icon = dynamic_cast<Sprite*>(b->childByTag(0)))
                                  icon->showFrame("moregames/" + std::to_string(frame) + ".png");
                          })})));

    if (Ref<ParticleSystem> spark = ParticleSystem::create("moregames/anniu_gen.plist")) {
        getUINode()->addChild(spark);
        Vec2 p = b->position();
        // Half the drawn size: a width of 200 at scale 0.5 gives dx 50. The spark starts at the
        // top left corner and goes round clockwise, one second a side.
        float dx = bs.width * 0.5f * b->scaleX(), dy = bs.height * 0.5f * b->scaleY();
        spark->setPosition(p.x - dx, p.y + dy);
        spark->runAction(RepeatForever::create(Sequence::create({
            MoveTo::create(1, {p.x + dx, p.y + dy}),
            MoveTo::create(1, {p.x + dx, p.y - dy}),
            MoveTo::create(1, {p.x - dx, p.y - dy}),
            MoveTo::create(1, {p.x - dx, p.y + dy}),
        })));
    }
    if (isBarButton()) return;

    Ref<AddMoreView> cluster = AddMoreView::create();
    // As a child of the button, the cluster hides and slides along with it, behind the icon.
    b->addChild(cluster, -10);
    cluster->setPosition(bs.width * 0.5f, bs.height * 0.5f);
    cluster->setName("addMoreView");
    AddMoreView* c = cluster.get();
    b->setVisible(false);
    b->runAction(Sequence::create(
        {Delay::create(1), Call::create([b, c, bs] {
             b->setVisible(true);
             Vec2 p = b->position();
             float worldX = b->parent()->toWorld(p).x;
             // Starts beyond the window's left edge: a button at world x 100, 200 wide at scale
             // 0.5, is put at x -200. It then slides back to p, its place in the layout, and the
             // cluster's animation starts on arrival.
             b->setPosition(-worldX - bs.width * b->scaleX(), p.y);
             b->runAction(Sequence::create({MoveTo::create(0.5f, p), Call::create([c] { c->play_anim(); })}));
         })}));
}

bool MoreGamesView::onTouchBegan(const Touch& touch)
{
    // Touches beside the button are refused, leaving them to others.
    Node* b = findUI("moregames");
    if (!getIsClickNode(b, touch.location)) return false;
    setClickNode(b);
    return true;
}

void MoreGamesView::onTouchEnded(const Touch& touch)
{
    if (Scene* scene = Director::get().runningScene()) scene->addChild(AppView::create());
}
