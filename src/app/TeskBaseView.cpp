/*
 * Carries the common life of a view: building at creation, touch handling while in the scene, and
 * lookups in its layout. init runs the subclass's onRun and then decides whether a modal view may
 * exist, by comparing the layout reader's failure count with the one noted beforehand. onEnter
 * registers a listener that forwards touches to the virtual handlers, and onExit takes back a
 * fixed one. The lookups and the hit test accept null nodes, so a damaged layout gives missing
 * parts and a log line.
 */
#include "app/TeskBaseView.h"

#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>

using namespace engine;

bool TeskBaseView::init()
{
    // Noted before onRun, because that is where the layouts are read; a later snapshot would hide
    // their failures.
    layoutFailuresAtStart_ = LayoutReader::failures();
    onRun();
    if (!isModal() || layoutsReadSoFar()) return true;
    log::warn("View", "%s: its layout is missing; the view is not shown", typeName());
    return false;
}

// The reader's count is shared, so any layout that fails between the start of init and this call
// counts against the view, even one read by a child it builds.
bool TeskBaseView::layoutsReadSoFar() const { return LayoutReader::failures() == layoutFailuresAtStart_; }

Ref<TouchListener> TeskBaseView::makeTouchListener()
{
    Ref<TouchListener> listener = TouchListener::create();
    listener->swallowTouches = true;
    // A handler may remove the view from its parent: hold it until the handler returns.
    // The listener leaves the dispatcher when the view leaves the scene, so `this` is live here.
    listener->onBegan = [this](const Touch& t) {
        Ref<Node> keep(this);
        return onTouchBegan(t);
    };
    listener->onMoved = [this](const Touch& t) {
        Ref<Node> keep(this);
        onTouchMoved(t);
    };
    listener->onEnded = [this](const Touch& t) {
        Ref<Node> keep(this);
        onTouchEnded(t);
    };
    listener->onCancelled = [this](const Touch& t) {
        Ref<Node> keep(this);
        onTouchCancelled(t);
    };
    return listener;
}

void TeskBaseView::onEnter()
{
    Node::onEnter();
    if (!takesTouches()) return;
    std::optional<int32_t> fixed = fixedTouchPriority();
    if (!fixed) {
        // Tied to this node, the listener follows the view's place in the drawing and needs no
        // removal in onExit.
        Director::get().input().addTouchListener(makeTouchListener(), this);
        return;
    }
    // Kept in a member because a fixed listener is not tied to the node, and onExit needs it to
    // take it out again.
    fixedListener_ = makeTouchListener();
    Director::get().input().addTouchListener(fixedListener_, *fixed);
}

void TeskBaseView::onExit()
{
    // The listener's callbacks hold a plain pointer to this view, so one left behind could call
    // into a view that is gone.
    if (fixedListener_) Director::get().input().remove(fixedListener_.get());
    fixedListener_ = nullptr;
    Node::onExit();
}

void TeskBaseView::blink(const std::string& lid, const std::string& eye, float openSeconds,
                         float closedSeconds)
{
    Node* closed = findUI(lid);
    Node* open = eye.empty() ? nullptr : findUI(eye);
    // An empty `eye` is allowed and blinks the lids alone; a name that was given but not found
    // cancels the whole blink.
    if (!closed || (!eye.empty() && !open)) return;
    // Both are children of this view's layout, which outlives the lids' actions.
    closed->runAction(RepeatForever::create(Sequence::create({
        Hide::create(),
        Call::create([open] {
            if (open) open->setVisible(true);
        }),
        Delay::create(openSeconds),
        Show::create(),
        Call::create([open] {
            if (open) open->setVisible(false);
        }),
        Delay::create(closedSeconds),
    })));
}

void TeskBaseView::onAddGrayLayer()
{
    Ref<Sprite> grey = Sprite::create("common/hui.png");
    if (!grey) return;
    Size win = Director::get().windowSize();
    addChild(grey);
    grey->setPosition(win.width * 0.5f, win.height * 0.5f);
    Size pic = grey->contentSize();
    // Width and height scale separately, so the picture fills the window whatever its shape: 100
    // by 50 in a 800 by 600 window gives scales 8 and 12. The check avoids dividing by zero for an
    // empty picture.
    if (pic.width > 0 && pic.height > 0) grey->setScale(win.width / pic.width, win.height / pic.height);
}

bool TeskBaseView::getIsClickNode(Node* node, Vec2 point) const
{
    if (!node) return false;
    if (!node->isVisible()) return false;
    if (node->opacity() == 0) return false;
    if (!TeskScreenManager::getScreenNodeVisible(node)) return false;
    // A bounding box is expressed in the parent's coordinates, so the point is converted through
    // the parent and not through the node itself.
    Vec2 local = node->parent() ? node->parent()->toLocal(point) : point;
    return node->boundingBox().contains(local);
}

Node* TeskBaseView::findIn(Node* parent, const std::string& name) const
{
    // A null parent is treated like a missing child: it gives null and is logged. The log
    // remembers names alone, so the same name missing under two parents is reported once.
    Node* found = parent ? parent->childByName(name) : nullptr;
    if (!found &&
        std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
        reportedMissing_.push_back(name);
        log::warn("View", "%s: no child \"%s\" in its layout", typeName(), name.c_str());
    }
    return found;
}

Node* TeskBaseView::findUI(const std::string& name) const { return findIn(uiNode_, name); }
