/*
 * Declares the layer for passing effects and the codes its guide hands take. Callers pass
 * positions and moves as plain int32_t, so values outside the enums can arrive and fall to the
 * default cases. The two hands are owned here as well as by the child list, and the remove methods
 * release both holds.
 */
#pragma once

#include "engine/input/Listener.h"
#include "engine/scene/Layer.h"

#include <functional>

#include <string>

enum HEADPOSITION : int32_t {
    HEAD_LEFT_TOP = 0,
    HEAD_LEFT = 1,
    HEAD_LEFT_BOTTOM = 2,
    HEAD_RIGHT_TOP = 3,
    HEAD_RIGHT = 4,
    HEAD_RIGHT_BOTTOM = 5,
    HEAD_CENTER = 6,
    HEAD_TOP = 7,
    HEAD_BOTTOM = 8,
};

// Each value names the side the hand starts from before sliding back to its resting place, 30
// units away on each axis involved.
enum HEADMOVE : int32_t {
    MOVE_UP = 1,
    MOVE_RIGHT_DOWN = 4,
    MOVE_RIGHT_UP = 5,
    MOVE_LEFT_DOWN = 6,
    MOVE_LEFT_UP = 7,
};

// Everything transient above the current screen: particles, stars, guide hands, the loading
// cover, the screenshot view and the dragged sprite (tag 10000).
class TeskEffectLayer : public engine::Layer {
public:
    // The touch handler finds the dragged sprite by this tag, so a sprite attached under another
    // tag would not block touches.
    static constexpr int32_t kDraggedTag = 10000;
    static constexpr int32_t kTouchPriority = -2;

    static TeskEffectLayer* getInstance();
    static void destroyInstance();
    const char* typeName() const override { return "TeskEffectLayer"; }

    virtual bool getIsScreenStar() const { return isScreenStar_; }
    virtual void setIsScreenStar(bool on) { isScreenStar_ = on; }
    void onEnter() override;
    void onExit() override;

    void addParticle(const std::string& file, engine::Vec2 point, bool sound);
    void addParticle(const std::string& file, engine::Node* node, bool sound);
    void addPrintScreen();
    void addInstructHead(engine::Node* node, int32_t position, int32_t move, bool outside);
    void removeInstructHead();
    void addClickHead(engine::Node* node, int32_t position);
    void removeClickHead();
    void addScreenStar();

    // Null after removeInstructHead, but still set if the hand was detached by other means.
    engine::Node* getInstructHead() const { return instructHead_.get(); }
    engine::Node* getClickHead() const { return clickHead_.get(); }

private:
    void update(float dt);
    bool onTouchBegan(const engine::Touch& touch);

    // Read on each timer tick; changeScene clears it and the home and map screens set it again.
    bool isScreenStar_ = false;
    engine::Ref<engine::Node> instructHead_; // held, so a hand removed by anyone stays valid to forget
    engine::Ref<engine::Node> clickHead_;
    engine::Ref<engine::TouchListener> listener_;
};
