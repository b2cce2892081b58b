#pragma once

#include "engine/input/Listener.h"
#include "engine/ui/ImageButton.h"

#include <vector>

namespace engine {

// Holds image buttons (as children, placed in the menu's space) and claims the touches that
// begin on one of them: a listener bound to the menu node, swallowing, registered when the menu
// enters the scene. The button under the finger shows pressed while the finger stays on it and
// fires when the finger is lifted over it.
class Menu : public Node {
public:
    static Ref<Menu> create(const std::vector<Ref<ImageButton>>& buttons = {});

    void addButton(ImageButton* button) { addChild(button); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The button a touch at this window point would press (topmost first), or null.
    ImageButton* buttonAt(Vec2 worldPoint) const;

    void onEnter() override;
    const char* typeName() const override { return "Menu"; }

    bool init(const std::vector<Ref<ImageButton>>& buttons);

private:
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    void cancelled();

    Ref<TouchListener> listener_;
    Ref<ImageButton> active_;
    bool enabled_ = true;
};

} // namespace engine
