/*
 * Turns touches into presses of the buttons among its children. began() picks a button and keeps
 * it in active_ for the whole touch; moved() only updates its pressed look, and ended() or
 * cancelled() lets go of it. All of them find buttons through buttonAt(), so visibility and
 * enabling are judged anew at each step.
 */
#include "engine/ui/Menu.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
bool shownOnScreen(const Node* n)
{
    // One hidden ancestor is enough to hide the menu.
    for (; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}
} // namespace

Ref<Menu> Menu::create(const std::vector<Ref<ImageButton>>& buttons) { return make<Menu>(buttons); }

bool Menu::init(const std::vector<Ref<ImageButton>>& buttons)
{
    for (auto& b : buttons)
        addButton(b);
    return true;
}

void Menu::onEnter()
{
    Node::onEnter();
    // Leaving the tree drops a node's listeners, so every entry registers anew.
    if (listener_ && listener_->isRegistered()) return;
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) { return began(t); };
    listener_->onMoved = [this](const Touch& t) { moved(t); };
    listener_->onEnded = [this](const Touch& t) { ended(t); };
    listener_->onCancelled = [this](const Touch&) { cancelled(); };
    Director::get().input().addTouchListener(listener_, this);
}

ImageButton* Menu::buttonAt(Vec2 worldPoint) const
{
    if (!enabled_ || !shownOnScreen(this)) return nullptr;
    Vec2 p = toLocal(worldPoint);
    const auto& kids = children();
    // Goes from the last child to the first, so the later of two overlapping buttons wins. Hidden
    // and disabled buttons are passed over, which lets one beneath them be hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* button = dynamic_cast<ImageButton*>(it->get());
        if (!button || !button->isVisible() || !button->isEnabled()) continue;
        if (button->boundingBox().contains(p)) return button;
    }
    return nullptr;
}

bool Menu::began(const Touch& touch)
{
    if (active_) return false; // one finger at a time
    ImageButton* button = buttonAt(touch.location);
    if (!button) return false;
    active_ = button;
    active_->setPressed(true);
    return true;
}

void Menu::moved(const Touch& touch)
{
    // Sliding off releases the look and sliding back restores it; sliding onto another button does
    // not press that one.
    if (active_) active_->setPressed(buttonAt(touch.location) == active_.get());
}

void Menu::ended(const Touch& touch)
{
    Ref<ImageButton> button = active_;
    // Cleared before the callback runs, so the menu is already free for a new touch. The local
    // reference holds the button meanwhile.
    active_ = nullptr;
    if (!button) return;
    button->setPressed(false);
    // A button that was hidden or disabled during the touch is not found here and does not fire.
    if (buttonAt(touch.location) == button.get()) button->activate();
}

void Menu::cancelled()
{
    if (active_) active_->setPressed(false);
    active_ = nullptr;
}

} // namespace engine
