/*
 * Shared building blocks for the promotion views: loading marks, icon sprites, random picks from a
 * list, the banner check, store links, polling and the slide-in. They keep no state of their own;
 * the view owns the pool of free indexes and the tag of its waiting action. A view usually builds
 * a pool with allIndexes and empties it through drawIndex.
 */
#include "promo/PromoViewParts.h"

#include "app/LoadingMark.h"
#include "app/TeskSDKManager.h"
#include "app/TeskUiLayer.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace promo {

Ref<Sprite> makeLoadingMark()
{
    Ref<Sprite> mark = LoadingMark::create();
    if (!mark) return nullptr;
    mark->setScale(0.5f);
    mark->setName("app_loading");
    return mark;
}

void placeOver(Node* node, Node* target)
{
    if (!node || !target || !node->parent() || !target->parent()) return;
    // The two nodes may have different parents, so the target's position goes from its parent's
    // space to world space and then into the space of the node's parent.
    node->setPosition(node->parent()->toLocal(target->parent()->toWorld(target->position())));
}

Ref<Sprite> addIconSprite(Node* frame, Image* icon, float inset)
{
    if (!frame || !icon) return nullptr;
    Ref<Sprite> sprite = Sprite::createFromImage(icon);
    if (!sprite) return nullptr;
    frame->addChild(sprite, -1);
    Size f = frame->contentSize();
    sprite->setPosition(f.width * 0.5f, f.height * 0.5f);
    Size pic = sprite->contentSize();
    // The inset is added to the picture size: a 100-wide frame, a 180-wide picture and an inset of
    // 20 give a scale of 0.5, so the picture covers 90 of the 100. An empty picture keeps its
    // scale.
    if (pic.width > 0 && pic.height > 0)
        sprite->setScale(f.width / (pic.width + inset), f.height / (pic.height + inset));
    return sprite;
}

int drawIndex(std::vector<int>& freeIndexes)
{
    if (freeIndexes.empty()) return -1;
    size_t p = static_cast<size_t>(engine::random::next()) % freeIndexes.size();
    int index = freeIndexes[p];
    // Erasing the drawn index means a pool from allIndexes yields each record once at most.
    freeIndexes.erase(freeIndexes.begin() + static_cast<std::ptrdiff_t>(p));
    return index;
}

std::vector<int> allIndexes(size_t count)
{
    std::vector<int> all(count);
    for (size_t i = 0; i < count; ++i)
        all[i] = static_cast<int>(i);
    return all;
}

void showBannerUnlessCovered(Node* parent, bool checkCaiView)
{
    if (parent) {
        for (const char* name : {"app_view", "tuichu_view", "cai_view"}) {
            // The name is compared as a string, so without checkCaiView an open cai_view doesn't
            // keep the banner away.
            if (!checkCaiView && std::string(name) == "cai_view") continue;
            if (parent->childByName(name)) return;
        }
    }
    if (checkCaiView && TeskUiLayer::getInstance()->childByName("cai_view")) return;
    TeskSDKManager::showBanner();
}

void setLabelText(Node* label, const std::string& text)
{
    if (auto* l = dynamic_cast<Label*>(label)) l->setText(text);
}

int indexOfLink(const std::vector<APP_TYPE>& list, const std::string& link)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].app_link == link) return static_cast<int>(i);
    return -1;
}

bool openGameNamed(const std::vector<APP_TYPE>& list, const std::string& name)
{
    for (const APP_TYPE& app : list) {
        if (app.app_name != name) continue;
        TeskSDKManager::onApp(app.app_link, app.is_recommend);
        return true;
    }
    return false;
}

void pollEveryTenth(Node* view, int32_t tag, std::function<void()> poll)
{
    Ref<Action> wait =
        RepeatForever::create(Sequence::create({Delay::create(0.1f), Call::create(std::move(poll))}));
    // The action repeats forever, so the tag is what lets the view end the wait.
    wait->setTag(tag);
    view->runAction(wait);
}

void slideInFromLeft(Node* view)
{
    view->setPosition(-Director::get().windowSize().width, 0);
    view->runAction(easeBackOut(MoveTo::create(0.5f, {0, 0})));
}

} // namespace promo
