#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;

// A scheduled callback of a node (see Node::schedule).
struct Timer {
    std::string key;
    std::function<void(float)> callback;
    float interval = 0;    // 0: every frame
    int32_t timesLeft = 0; // 0: for ever
    double clock = 0;      // time accumulated since the timer started
    double nextFire = 0;
    double lastFire = 0;
    uint64_t startFrame = 0;
    bool cancelled = false;
};

// A scene-graph node. Coordinates are the game's: y up, rotation in degrees clockwise.
// A node holds its children (strong references); the parent link is non-owning.
class Node : public Object {
public:
    static constexpr int32_t kNoTag = -1;
    static constexpr int32_t kForever = 0;

    static Ref<Node> create();
    virtual bool init() { return true; }
    ~Node() override;

    // Geometry.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    // Appearance. Opacity and colour apply to this node only, not to its children.
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }

    // Identity.
    int32_t tag() const { return tag_; }
    void setTag(int32_t t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // The most-derived class name, for dumps and logs.
    virtual const char* typeName() const { return "Node"; }

    // Tree. Children are kept sorted by local z-order, equal orders in insertion order.
    Node* parent() const { return parent_; }
    const std::vector<Ref<Node>>& children() const { return children_; }
    void addChild(Node* child);
    void addChild(Node* child, int32_t z);
    void addChild(Node* child, int32_t z, int32_t tag);
    void addChild(Node* child, int32_t z, const std::string& name);
    int32_t localZOrder() const { return z_; }
    void setLocalZOrder(int32_t z);
    // Removing stops the child's actions, scheduled updates and input listeners (the whole subtree).
    void removeChild(Node* child);
    void removeChildByTag(int32_t tag);
    void removeChildByName(const std::string& name);
    void removeAllChildren();
    void removeFromParent();
    Node* childByName(const std::string& name) const;
    Node* childByTag(int32_t tag) const;

    // Space conversion and bounds.
    Affine localTransform() const; // node space -> parent space
    Affine worldTransform() const; // node space -> world (window) space
    Vec2 toWorld(Vec2 local) const;
    Vec2 toLocal(Vec2 world) const;
    Vec2 toParent(Vec2 local) const { return localTransform().apply(local); }
    Rect boundingBox() const; // content rectangle in parent space

    // Lifecycle: enter and exit run when the subtree joins or leaves the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    void cleanup();

    // Actions (see ActionManager for the timing rules).
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int32_t tag);
    Action* actionByTag(int32_t tag) const;
    size_t runningActionCount() const;

    // Scheduled updates: `callback(dt)` every `interval` seconds (0: every frame), `times` calls
    // in all (kForever: no end), the first after `delay` (or after one interval when 0).
    // A key names the timer; scheduling a key again replaces it.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0,
                  int32_t times = kForever, float delay = 0);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Pausing holds this node's actions and timers (not its children's, not its listeners).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Actions and timers advance only for running, unpaused nodes.
    bool isTicking() const { return running_ && !paused_; }

    // Drawing: visit draws this subtree in order (children below zero, self, the rest).
    void visit(Renderer& renderer, const Affine& parentWorld);
    virtual void draw(Renderer& renderer, const Affine& world) {}

private:
    friend class ActionManager;
    friend class Scheduler;

    void insertChild(Node* child, int32_t z);
    void detachChild(size_t index);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;
    int32_t tag_ = kNoTag;
    std::string name_;
    int32_t z_ = 0;
    uint64_t arrival_ = 0;

    Node* parent_ = nullptr;
    std::vector<Ref<Node>> children_;
    bool running_ = false;
    bool paused_ = false;
    bool hasListeners_ = false;
    bool detaching_ = false; // between the start of its removal and the end: a second removal is a no-op

    // Owned by the action manager's bookkeeping.
    std::vector<Ref<Action>> actions_;
    int32_t actionSlot_ = -1;
    int32_t actionWalks_ = 0;
    // Owned by the scheduler's bookkeeping.
    std::vector<std::shared_ptr<Timer>> timers_;
    int32_t timerSlot_ = -1;
    int32_t timerWalks_ = 0;
    // Scratch of the input dispatcher: the node's place in its latest draw-order walk.
    uint64_t drawPass_ = 0;
    uint64_t drawIndex_ = 0;

    friend class InputDispatcher;
};

} // namespace engine
