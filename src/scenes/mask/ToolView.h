#pragma once

#include "scenes/mask/TeskDropView.h"

#include <cstdint>
#include <string>
#include <vector>

// Home of one tray item: its name, its tag and its position in its group's space. Name and tag
// together identify an item (the shadows share one name).
struct TOOLPOSITION {
    std::string name;
    int32_t tag = 0;
    engine::Vec2 position;
};

// Base of a tool tray. Its layout holds "tool" -> group -> item; items named "noclick" are
// decoration, "yingzi" are shadows, "bg" absorbs a touch and does nothing, and every other item
// is a tool. The tray turns raw touches into tool events (drag began, moved, ended, tap),
// remembers every item's home, and throttles a repeating tool sound.
class ToolView : public TeskDropView {
public:
    static constexpr float kTickSeconds = 0.05f;
    static constexpr int32_t kTicksBetweenSounds = 10;
    static constexpr float kPickUpDistance = 60; // times the small screen scale
    static constexpr int32_t kTapTolerance = 50; // pixels on each axis

    const char* typeName() const override { return "ToolView"; }

    virtual void updateEffect(float dt) { ++effectTick; }
    // The subclass starts a drag of the click node and answers true, or refuses.
    virtual bool onToolDropBegan(const engine::Touch& touch) { return false; }
    virtual void onToolDropMoved(const engine::Touch& touch) {}
    virtual void onToolDropEnded(const engine::Touch& touch) {}
    virtual void onToolClick(const engine::Touch& touch) {}
    // True when a drag starts, false when it ends.
    virtual void onCloseEye(bool closing) {}
    virtual bool getIsVertical() const { return IsVertical; }
    virtual void setIsVertical(bool vertical) { IsVertical = vertical; }
    virtual bool getIsMove() const { return IsMove; }
    virtual void setIsMove(bool moves) { IsMove = moves; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Plays `name` at most once every 10 ticks (0.5 s).
    void onPlayEffect(const std::string& name);
    // Stops every item's animations and puts each back at its recorded home.
    void onStopJumpTool();

    const std::vector<TOOLPOSITION>& getToolPositions() const { return toolPositions; }

protected:
    // Lets a tray keep items that are on their way out from taking touches.
    virtual bool canPickTool(engine::Node* item) const { return true; }
    // Every item of every group of "tool", in child order.
    template <class Visit> void forEachItem(Visit&& visit) const
    {
        engine::Node* tools = getUINode() ? getUINode()->childByName("tool") : nullptr;
        if (!tools) return;
        for (const auto& group : tools->children()) {
            for (const auto& item : group->children())
                visit(item.get());
        }
    }

    int32_t effectTick = 0;
    engine::Vec2 touchBegan;
    std::vector<TOOLPOSITION> toolPositions;
    bool IsVertical = false;
    bool IsMove = false;
};
