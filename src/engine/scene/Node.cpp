/*
 * Keeps the scene graph: a tree in which parents own their children through strong references and
 * children point back with a raw pointer. Additions end in insertChild and removals in
 * detachChild, so the sorted child list, the parent link and the enter and exit calls change
 * together. Actions, timers and listeners are held through the shared Director, which must be told
 * when a node is cleaned up or destroyed. Transforms are computed afresh from the node's fields on
 * each call, and drawing multiplies them down the tree.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shared by all parents and only counting up, so a newly added child sorts behind its siblings of
// equal z.
uint64_t nextArrival = 0;

// Cosine and sine of a clockwise turn in y-up space (the maths angle is -degrees). Quarter turns
// are exact: laid-out art is often turned by them, and float trigonometry would pull their
// bounding boxes a hair inside, so a touch exactly on an edge would miss.
void clockwiseTurn(float degrees, float& c, float& s)
{
    const float quarters = degrees / 90.0f;
    // The size limit also keeps infinity out: it equals its own floor, but its fmod is NaN, which
    // must not be cast to int.
    if (quarters == std::floor(quarters) && std::abs(quarters) < 1e6f) {
        static constexpr float kCos[] = {1, 0, -1, 0};
        static constexpr float kSin[] = {0, -1, 0, 1};
        // Adding 4 before the second modulo brings negative turns into the table: -90 degrees
        // gives -1, then 3, so cosine 0 and sine 1; 450 gives 5, then 1.
        const int i = (static_cast<int>(std::fmod(quarters, 4.0f)) + 4) % 4;
        c = kCos[i];
        s = kSin[i];
        return;
    }
    const float rad = degToRad(-degrees);
    c = std::cos(rad);
    s = std::sin(rad);
}
} // namespace

Ref<Node> Node::create() { return make<Node>(); }

Node::~Node()
{
    Director& director = Director::get();
    // Someone may keep an action of ours to run it elsewhere later: it must not look busy here.
    for (auto& a : actions_)
        a->stop();
    director.actions().forget(this);
    director.scheduler().forget(this);
    if (hasListeners_) director.input().removeFor(this);
    // Children held by someone else outlive this node, so their raw parent pointer must not be
    // left dangling.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int32_t z)
{
    if (!child) return;
    if (child->parent_) {
        log::error("Node", "addChild: \"%s\" already has a parent", child->name_.c_str());
        return;
    }
    // A node inside its own subtree would own itself through strong references and make the walks
    // up and down the tree endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log::error("Node", "addChild: \"%s\" is this node or one of its ancestors", child->name_.c_str());
            return;
        }
    }
    insertChild(child, z);
}

void Node::addChild(Node* child, int32_t z, int32_t tag)
{
    // Set before the insertion, because adding to a running parent calls the child's onEnter at
    // once, which may look at the tag.
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int32_t z, const std::string& name)
{
    if (child) child->name_ = name;
    addChild(child, z);
}

void Node::insertChild(Node* child, int32_t z)
{
    child->z_ = z;
    child->arrival_ = nextArrival++;
    // Keeps the list sorted without a full sort: with children at z 0, 0 and 5, a new one at z 0
    // goes to index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, [](Node* c, const Ref<Node>& o) {
        return c->z_ < o->z_ || (c->z_ == o->z_ && c->arrival_ < o->arrival_);
    });
    children_.insert(pos, Ref<Node>(child));
    child->parent_ = this;
    // Comes last, so that the handler finds the child already linked and in the list.
    if (running_) child->onEnter();
}

void Node::setLocalZOrder(int32_t z)
{
    z_ = z;
    if (!parent_) return;
    auto& list = parent_->children_;
    // The arrival number is kept, so a child moved to another z and back returns to its old place
    // among its equals.
    std::stable_sort(list.begin(), list.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->z_ < b->z_ || (a->z_ == b->z_ && a->arrival_ < b->arrival_);
    });
}

void Node::detachChild(size_t index)
{
    // This reference keeps the child alive through its handlers and the erase, which may drop the
    // parent's last hold on it. The parent link stays set until the end, so exit handlers can
    // still reach the parent.
    Ref<Node> child = children_[index];
    if (child->detaching_) return; // removed again by its own exit handlers
    child->detaching_ = true;
    if (child->running_) child->onExit();
    child->cleanup();
    // The exit handlers may have rearranged the children: find the child again, unless it is
    // still where it was (the usual case; searching every time made emptying a node quadratic).
    if (index < children_.size() && children_[index] == child) {
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (auto it = std::find(children_.begin(), children_.end(), child); it != children_.end()) {
        children_.erase(it);
    }
    child->parent_ = nullptr;
    child->detaching_ = false;
}

void Node::removeChild(Node* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()));
}

void Node::removeChildByTag(int32_t tag) { removeChild(childByTag(tag)); }
void Node::removeChildByName(const std::string& name) { removeChild(childByName(name)); }

void Node::removeAllChildren()
{
    // Searches afresh each round, since exit handlers may add or remove siblings. Working from the
    // back spares the erase from shifting the rest.
    for (;;) {
        // The last child not already on its way out (its exit handler may be what called us).
        auto it = std::find_if(children_.rbegin(), children_.rend(), [](auto& c) { return !c->detaching_; });
        if (it == children_.rend()) return;
        // Turns the reverse position into an index: with three children and the last one chosen, 3
        // - 0 - 1 = 2.
        detachChild(static_cast<size_t>(children_.rend() - it - 1));
    }
}

void Node::removeFromParent()
{
    // The parent may hold the last reference, so the caller must not touch this node afterwards
    // unless it keeps its own.
    if (parent_) parent_->removeChild(this);
}

Node* Node::childByName(const std::string& name) const
{
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::childByTag(int32_t tag) const
{
    for (auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

// ---- space ----

Affine Node::localTransform() const
{
    float c = 1, s = 0;
    clockwiseTurn(rotation_, c, s);
    Affine m;
    m.a = c * scaleX_;
    m.b = s * scaleX_;
    m.c = -s * scaleY_;
    m.d = c * scaleY_;
    float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
    // Places the anchor point, not the corner, at the position. A 100x50 node with anchor (0.5,
    // 0.5) at (200, 100), turned 90 degrees, has ax 50 and ay 25, giving tx 175 and ty 150; the
    // local centre (50, 25) then maps back to (200, 100).
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::worldTransform() const
{
    Affine m = localTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last.
    for (Node* p = parent_; p; p = p->parent_)
        m = p->localTransform() * m;
    return m;
}

Vec2 Node::toWorld(Vec2 local) const { return worldTransform().apply(local); }
Vec2 Node::toLocal(Vec2 world) const { return worldTransform().inverted().apply(world); }

Rect Node::boundingBox() const { return localTransform().applyToRect({0, 0, size_.width, size_.height}); }

// ---- lifecycle ----

void Node::onEnter()
{
    running_ = true;
    // Iterates over a copy, as handlers may change the list. The flag is already set, so a child
    // added meanwhile is entered by insertChild; the checks below skip those already entered or
    // moved away.
    std::vector<Ref<Node>> kids = children_;
    for (auto& c : kids) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onExit()
{
    std::vector<Ref<Node>> kids = children_;
    for (auto& c : kids) {
        if (c->running_) c->onExit();
    }
    // Cleared after the children have left, the reverse of onEnter.
    running_ = false;
}

void Node::cleanup()
{
    Director& director = Director::get();
    director.actions().stopAll(this);
    director.scheduler().unscheduleAll(this);
    if (hasListeners_) director.input().removeFor(this);
    // Descends into the whole subtree whether or not it is running, over a copy that keeps the
    // children alive.
    std::vector<Ref<Node>> kids = children_;
    for (auto& c : kids)
        c->cleanup();
}

// ---- actions and timers ----

Action* Node::runAction(Ref<Action> action) { return Director::get().actions().run(this, std::move(action)); }
void Node::stopAllActions() { Director::get().actions().stopAll(this); }
void Node::stopAction(Action* action) { Director::get().actions().stop(this, action); }
void Node::stopActionByTag(int32_t tag) { Director::get().actions().stopByTag(this, tag); }
Action* Node::actionByTag(int32_t tag) const { return Director::get().actions().byTag(this, tag); }
size_t Node::runningActionCount() const { return Director::get().actions().count(this); }

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    int32_t times, float delay)
{
    Director::get().scheduler().schedule(this, key, std::move(callback), interval, times, delay);
}

void Node::unschedule(const std::string& key) { Director::get().scheduler().unschedule(this, key); }
void Node::unscheduleAll() { Director::get().scheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const
{
    return Director::get().scheduler().isScheduled(this, key);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const Affine& parentWorld)
{
    // Hiding a node hides its whole subtree, unlike opacity and colour.
    if (!visible_) return;
    Affine world = parentWorld * localTransform();
    // The index carries over from the first loop to the last, which relies on the list being
    // sorted by z: with children at -1, 0 and 2, the first is drawn, then this node, then the
    // other two.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(renderer, world);
    // Must follow the children below zero, whose own visits have set the source to themselves.
    renderer.setSource(this);
    draw(renderer, world);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world);
}

} // namespace engine
