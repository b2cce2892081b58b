/*
 * Adds effects to one layer: a timed shower of stars, particle bursts, the photo view and two
 * kinds of pointing hand. Entering the scene starts the star timer and a touch listener, and
 * leaving it stops both. measure() turns a target node into a point and half sizes, from which the
 * hands are placed. There is at most one hand of each kind, since adding one first removes the one
 * before.
 */
#include "app/TeskEffectLayer.h"

#include "app/ShellPlugins.h"
#include "app/Singleton.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr const char* kStarTimer = "screen_star";
// The photo view is modal and holds the buttons the player needs: sparkles, stars and particles
// that come after it must still draw below it.
constexpr int32_t kPrintScreenZ = 100;

float smallScale() { return TeskScreenManager::getScreenSmallScale(768, 1024); }

// Where a target points from, on screen: its window position and half its size on screen.
struct Target {
    Vec2 point;
    float hw, hh;
};

// The node's position is in its parent's coordinates, so it goes through the window's to those of
// `space`; a null `space` leaves it in window coordinates. The half sizes include the screen
// scale: a width of 200 at scale 0.5 gives hw = 50.
Target measure(Node* node, Node* space)
{
    Vec2 world = node->parent() ? node->parent()->toWorld(node->position()) : node->position();
    Vec2 p = space ? space->toLocal(world) : world;
    float hw = TeskScreenManager::getScreenNodeScaleX(node) * node->contentSize().width * 0.5f;
    float hh = TeskScreenManager::getScreenNodeScaleY(node) * node->contentSize().height * 0.5f;
    return {p, hw, hh};
}

Vec2 moveOffset(int32_t move)
{
    switch (move) {
    case MOVE_UP:
        return {0, 30};
    case MOVE_RIGHT_DOWN:
        return {30, -30};
    case MOVE_RIGHT_UP:
        return {30, 30};
    case MOVE_LEFT_DOWN:
        return {-30, -30};
    case MOVE_LEFT_UP:
        return {-30, 30};
    default:
        return {0, 0};
    }
}

} // namespace

TeskEffectLayer* TeskEffectLayer::getInstance()
{
    auto& slot = singletonSlot<TeskEffectLayer>();
    if (!slot) slot = make<TeskEffectLayer>();
    return slot.get();
}

void TeskEffectLayer::destroyInstance() { singletonSlot<TeskEffectLayer>() = nullptr; }

void TeskEffectLayer::onEnter()
{
    Layer::onEnter();
    schedule(
        kStarTimer, [this](float dt) { update(dt); }, 0.1f);
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    Director::get().input().addTouchListener(listener_, kTouchPriority);
}

void TeskEffectLayer::onExit()
{
    // The listener was added by priority, not tied to a node, so the layer removes it itself; its
    // callback holds a bare `this`.
    if (listener_) Director::get().input().remove(listener_.get());
    listener_ = nullptr;
    unschedule(kStarTimer);
    Layer::onExit();
}

// Claims a touch only while a child tagged kDraggedTag is present. As the listener swallows what
// it claims, listeners served later get no new touch during that time.
bool TeskEffectLayer::onTouchBegan(const Touch&) { return childByTag(kDraggedTag) != nullptr; }

void TeskEffectLayer::update(float)
{
    // The timer fires every 0.1 s and adds five stars, each living 0.3 + 0.5 + 0.3 = 1.1 s, so
    // about 55 are on screen at once.
    if (isScreenStar_) addScreenStar();
}

void TeskEffectLayer::addScreenStar()
{
    Size win = Director::get().windowSize();
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);
    for (int i = 0; i < 5; ++i) {
        Ref<Sprite> star = Sprite::create("xingxing.png");
        if (!star) return;
        addChild(star);
        star->setScale(0);
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated; x takes the first number and y the second.
        int r1 = random::next(), r2 = random::next();
        // The tests for zero avoid a division by zero when the window has no size yet.
        star->setPosition(static_cast<float>(W > 0 ? r1 % W : 0), static_cast<float>(H > 0 ? r2 % H : 0));
        int r3 = random::next();
        // The last digit of r3 picks a size from 0 to 0.9 of the screen scale: 37 gives 0.7, while
        // a multiple of ten gives a star that stays at scale 0.
        float size = TeskScreenManager::getScreenBigScale(768, 1024) * (static_cast<float>(r3 % 10) / 10.0f);
        star->runAction(Sequence::create({ScaleTo::create(0.3f, size), RotateTo::create(0.5f, 20),
                                          FadeTo::create(0.3f, 0), RemoveSelf::create()}));
    }
}

void TeskEffectLayer::addParticle(const std::string& file, Vec2 point, bool sound)
{
    Ref<ParticleSystem> particles = ParticleSystem::create(file);
    if (particles) {
        particles->setPosition(point);
        particles->setScale(smallScale());
        addChild(particles);
    }
    // The sound does not depend on the particles: it plays even when the file could not be loaded.
    if (sound) TeskSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void TeskEffectLayer::addParticle(const std::string& file, Node* node, bool sound)
{
    if (!node) return;
    Vec2 world = node->parent() ? node->parent()->toWorld(node->position()) : node->position();
    addParticle(file, world, sound);
}

void TeskEffectLayer::addPrintScreen()
{
    Ref<Node> view = ShellPlugins::make(ShellPlugins::get().makePrintScreen, "the screenshot view");
    if (view) addChild(view, kPrintScreenZ);
}

// Points a sliding hand at `node`. The old hand goes first, so a null node or a missing picture
// leaves none on screen.
void TeskEffectLayer::addInstructHead(Node* node, int32_t position, int32_t move, bool outside)
{
    removeInstructHead();
    if (!node) return;
    Ref<Sprite> hand = Sprite::create("head1.png");
    if (!hand) return;
    hand->setAnchorPoint({0.35f, 0});
    hand->setScale(smallScale());
    Target t = measure(node, parent());
    const Vec2 P = t.point;
    switch (position) {
    case HEAD_LEFT_TOP:
        hand->setRotation(-40);
        // Only this corner honours `outside`. For a target at (200, 300) with half sizes 50 and 40
        // the corner is (150, 340); a hand of 60 by 80 at scale 0.5 moves out a further 15 and 20,
        // to (135, 360).
        if (outside) {
            hand->setPosition(P.x - t.hw - hand->contentSize().width * 0.5f * hand->scaleX(),
                              P.y + t.hh + hand->contentSize().height * 0.5f * hand->scaleY());
        } else {
            hand->setPosition(P.x - t.hw, P.y + t.hh);
        }
        break;
    case HEAD_LEFT_BOTTOM:
        hand->setRotation(-140), hand->setPosition(P.x - t.hw, P.y - t.hh);
        break;
    case HEAD_RIGHT_TOP:
        hand->setRotation(40), hand->setPosition(P.x + t.hw, P.y + t.hh);
        break;
    case HEAD_RIGHT_BOTTOM:
        hand->setRotation(140), hand->setPosition(P.x + t.hw, P.y - t.hh);
        break;
    case HEAD_CENTER:
        hand->setRotation(0), hand->setPosition(P);
        break;
    case HEAD_TOP:
        hand->setRotation(0), hand->setPosition(P.x, P.y + t.hh);
        break;
    case HEAD_BOTTOM:
        hand->setRotation(180), hand->setPosition(P.x, P.y - t.hh);
        break;
    default:
        break; // HEAD_LEFT and HEAD_RIGHT keep the layer's origin
    }
    // Read after the switch, as the resting place. Each round jumps to the offset point and glides
    // back in 1 s: MOVE_UP starts 30 above and slides down, and a value without an offset leaves
    // the hand still.
    Vec2 home = hand->position();
    Vec2 out = home + moveOffset(move);
    hand->runAction(
        RepeatForever::create(Sequence::create({Place::create(out), MoveTo::create(1.0f, home)})));
    addChild(hand);
    instructHead_ = hand;
}

void TeskEffectLayer::removeInstructHead()
{
    if (!instructHead_) return;
    instructHead_->removeFromParent();
    instructHead_ = nullptr;
}

// Puts a tapping hand, two alternating pictures, on the node's position. Of the position values
// only HEAD_LEFT matters here.
void TeskEffectLayer::addClickHead(Node* node, int32_t position)
{
    removeClickHead();
    if (!node) return;
    Ref<Sprite> hand = Sprite::create("head3.png");
    if (!hand) return;
    addChild(hand);
    hand->setScale(smallScale());
    hand->setAnchorPoint({0.25f, 0.7f});
    // Mirrors the hand by a negative x scale; it must follow setScale(), which would overwrite it.
    if (position == HEAD_LEFT) hand->setScaleX(-hand->scaleX());
    hand->setPosition(measure(node, parent()).point);
    hand->runAction(RepeatForever::create(Animate::create({"head3.png", "head4.png"}, 0.3f)));
    clickHead_ = hand;
}

void TeskEffectLayer::removeClickHead()
{
    if (!clickHead_) return;
    clickHead_->removeFromParent();
    clickHead_ = nullptr;
}
