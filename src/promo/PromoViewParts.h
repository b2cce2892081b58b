#pragma once

#include "promo/APP_TYPE.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Small pieces the promotion views share.
namespace promo {

constexpr size_t kShownNameBytes = 18;

// The loading mark (see LoadingMark) at half size, named "app_loading"; null when the picture is
// missing.
engine::Ref<engine::Sprite> makeLoadingMark();

// Puts `node` (already in the tree) where `target` is on screen.
void placeOver(engine::Node* node, engine::Node* target);

// A sprite of an icon picture, centred in `frame` at z-order -1 and stretched to its content size
// (shrunk by `inset` pixels in each direction first).
engine::Ref<engine::Sprite> addIconSprite(engine::Node* frame, engine::Image* icon, float inset = 0);

// Takes one index at random out of `freeIndexes`; -1 when none is left.
int drawIndex(std::vector<int>& freeIndexes);
std::vector<int> allIndexes(size_t count);

// Shows the banner again when a promotion view leaves, unless another one is still open.
void showBannerUnlessCovered(engine::Node* parent, bool checkCaiView);

// The label child of `slot` named "name" (or `slot` itself when it is a label), set to `text`.
void setLabelText(engine::Node* label, const std::string& text);

// The index in `list` of the record with the store link `link` (the same game), or -1.
int indexOfLink(const std::vector<APP_TYPE>& list, const std::string& link);

// A tap on a slot opens its game: the slot carries the game's full name, and the record of that
// name in `list` is handed to the host's store. False when no record has the name.
bool openGameNamed(const std::vector<APP_TYPE>& list, const std::string& name);

// Calls `poll` every 0.1 s, as an action of `view` tagged `tag`, until the view stops that action
// (the wait of a promotion view for its catalogue list).
void pollEveryTenth(engine::Node* view, int32_t tag, std::function<void()> poll);

// Puts `view` one window width to the left and slides it into place in 0.5 s, overshooting a
// little.
void slideInFromLeft(engine::Node* view);

} // namespace promo
