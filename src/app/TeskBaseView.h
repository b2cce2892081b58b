#pragma once

#include "engine/input/Listener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <optional>

// Base of every screen, panel, list icon and popup. A view builds itself in onRun() when it is
// created (before it is added anywhere) and, once in the running scene, takes touches through a
// swallowing listener, ordered by its place in the drawing unless the view names a fixed priority.
class TeskBaseView : public engine::Node {
public:
    // Every view class is made like this: set-up runs at creation.
    template <class T> static engine::Ref<T> createView() { return engine::make<T>(); }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "TeskBaseView"; }

    virtual void onRun() {}
    virtual bool onTouchBegan(const engine::Touch& touch) { return false; }
    virtual void onTouchMoved(const engine::Touch& touch) {}
    virtual void onTouchEnded(const engine::Touch& touch) {}
    virtual void onTouchCancelled(const engine::Touch& touch) { onTouchEnded(touch); }

    virtual engine::Node* getClickNode() const { return clickNode_; }
    virtual void setClickNode(engine::Node* node) { clickNode_ = node; }
    virtual engine::Node* getUINode() const { return uiNode_; }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    virtual engine::Node* getUIBgNode() const { return uiBgNode_; }
    virtual void setUIBgNode(engine::Node* node) { uiBgNode_ = node; }

    // Dims everything behind the view with the grey picture stretched over the window.
    void onAddGrayLayer();
    // The client's blink, for ever: the closed lids (layout child `lid`) hide and the open eyes
    // (`eye`, none when empty) show for openSeconds, then the lids close for closedSeconds. Nothing
    // when a named child is missing.
    void blink(const std::string& lid, const std::string& eye, float openSeconds, float closedSeconds = 0.1f);
    // True when `node` is present, visible, not fully transparent, inside visible ancestors, and
    // `point` (window coordinates) lies in its bounding box, edges included.
    bool getIsClickNode(engine::Node* node, engine::Vec2 point) const;

    // Looks up a child of the view's layout by name; logs a missing child once per view.
    engine::Node* findUI(const std::string& name) const;
    engine::Node* findIn(engine::Node* parent, const std::string& name) const;

protected:
    engine::Ref<engine::TouchListener> makeTouchListener();
    // The priority the view's listener is served at, asked as the view enters the scene; none (the
    // default) orders it by the view's place in the drawing. A fixed listener is removed when the
    // view leaves the scene.
    virtual std::optional<int32_t> fixedTouchPriority() const { return std::nullopt; }
    // False for a view that takes no touches itself (its owner routes them to it).
    virtual bool takesTouches() const { return true; }
    // A modal view takes every tap over the screen. One whose layout could not be read while it
    // was made is discarded (create gives null, with a log line), so no empty layer swallows the
    // game's taps.
    virtual bool isModal() const { return false; }
    // True while every layout read since the view began to be made was read whole; a modal view
    // checks it in onRun before it touches anything outside itself.
    bool layoutsReadSoFar() const;

private:
    uint64_t layoutFailuresAtStart_ = 0;
    engine::Node* clickNode_ = nullptr;
    engine::Node* uiNode_ = nullptr;
    engine::Node* uiBgNode_ = nullptr;
    engine::Ref<engine::TouchListener> fixedListener_;
    mutable std::vector<std::string> reportedMissing_;
};
