/*
 * Builds the title screen and leads from its start button to the comic scene. onRun loads the
 * layouts first, because the later steps look up their nodes in them by name. A press is recorded
 * as the click node in onTouchBegan, and onTouchEnded passes it to onStart, which replaces the
 * button's endless pulse with a short bounce and then changes the scene.
 */
#include "scenes/flow/HomeView.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "privacy/KeFuBtnView.h"
#include "privacy/RateUsView.h"

using namespace engine;

namespace {

void raise(Node* node, float dy)
{
    if (node) node->setPosition(node->position().x, node->position().y + dy);
}

} // namespace

void HomeView::onRun()
{
    loadLayouts();
    // The button is raised twice: 150 here and another 80 in onStartAction, so it rests 230 above
    // its place in the layout.
    raise(findUI("start"), 150);
    onEye();
    onTitleAction();
    onStartAction();
    if (Node* common = findUI("common")) common->setVisible(false);
    addCornerButtons();
}

void HomeView::loadLayouts()
{
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio("home_bg.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    setUIBgNode(bg.get());
    TeskBgLayer::getInstance()->addChild(bg);
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("home.csb", ALIGN_BOTTOM_CENTER, SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
}

void HomeView::addCornerButtons()
{
    if (Ref<KeFuBtnView> support = KeFuBtnView::create()) {
        addChild(support);
        float topInset = static_cast<float>(TeskScreenManager::getScreenTopInset());
        // Moves the support button down by the top inset, keeping the x it was created with.
        support->setPosition(support->position().x, support->position().y - topInset);
    }
    const ShellPlugins& plugins = ShellPlugins::get();
    // An entry may be null, for instance when a plugin slot is empty; the loop below skips it.
    // Each view keeps its own x, and only y is forced to 25.
    Ref<Node> corners[] = {
        ShellPlugins::make(plugins.makeHomeMoreGames, "the home screen's more-games view"),
        ShellPlugins::make(plugins.makeHomePolicyEntry, "the home screen's privacy-policy entry"),
        RateUsView::create(),
    };
    for (const Ref<Node>& corner : corners) {
        if (!corner) continue;
        addChild(corner);
        corner->setPosition(corner->position().x, 25);
    }
}

void HomeView::onEye()
{
    blink("yanpi1", "yanjing1", 2.0f);
    blink("yanpi2", "yanjing2", 1.8f);
}

void HomeView::onTitleAction()
{
    Node* title = findUI("title");
    if (!title) return;
    // The title starts 100 right of and 520 below its layout position. The move adds 600 to y, so
    // it comes to rest 100 to the right and 80 above that position.
    Vec2 start = title->position() + Vec2{100, -520};
    title->setPosition(start);
    title->runAction(Sequence::create({
        easeBackOut(MoveTo::create(0.5f, start + Vec2{0, 600})),
        ScaleTo::create(0.1f, 0.6f, 0.8f),
        ScaleTo::create(0.1f, 0.8f, 0.6f),
        ScaleTo::create(0.1f, 0.7f),
    }));
}

void HomeView::onStartAction()
{
    Node* start = findUI("start");
    if (!start) return;
    raise(start, 80);
    start->runAction(RepeatForever::create(Sequence::create({
        easeBackOut(ScaleTo::create(0.5f, 1.1f)),
        easeBackOut(ScaleTo::create(0.5f, 1.0f)),
    })));
}

bool HomeView::onTouchBegan(const Touch& touch)
{
    Node* start = findUI("start");
    // Nothing in this class clears the click node after a press on start, so a further touch is
    // refused and cannot trigger onStart again during the bounce.
    if (start && getClickNode() == start) return false;
    setClickNode(nullptr);
    if (!getIsClickNode(start, touch.location)) return false;
    setClickNode(start);
    return true;
}

void HomeView::onTouchEnded(const Touch& touch)
{
    Node* start = findUI("start");
    if (start && getClickNode() == start) onStart();
}

void HomeView::onStart()
{
    Node* start = findUI("start");
    if (!start) return;
    TeskSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    TeskEffectLayer::getInstance()->addParticle("xiaoxing.plist", start, false);
    // The pulse repeats forever and drives the same scale as the bounce, so it has to stop first.
    // It can be cut off at any size, hence the reset to 1. The scene changes after the two 0.1 s
    // steps.
    start->stopAllActions();
    start->setScale(1);
    start->runAction(Sequence::create({
        easeBackOut(ScaleTo::create(0.1f, 1.1f)),
        easeBackOut(ScaleTo::create(0.1f, 1.0f)),
        Call::create([] { TeskScreenManager::getInstance()->changeScene(SCENE_COMIC); }),
    }));
}
