/*
 * Pairs adding the touch listener in onEnter with removing it in onExit, so each entry asks
 * makeTouchListener for one again.
 */
#include "app/TeskUIView.h"

#include "engine/scene/Director.h"

using namespace engine;

void TeskUIView::onEnter()
{
    TeskBaseView::onEnter();
    listener_ = makeTouchListener();
    Director::get().input().addTouchListener(listener_, kTouchPriority);
}

void TeskUIView::onExit()
{
    if (listener_) Director::get().input().remove(listener_.get());
    listener_ = nullptr;
    TeskBaseView::onExit();
}
