#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

// A vertical scroller of `viewSize` without bounce, named "scroll_view", added to `view` with its
// bottom-left corner on the window's, and `page` in it. The view keeps the scroller; the caller
// sets the content size and the first scroll position.
engine::ScrollView* addPageScroll(engine::Node* view, engine::Node* page, engine::Size viewSize);
