#include "app/TeskUIView.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"

using namespace engine;

bool TeskUIView::init()
{
    const uint64_t failuresBefore = LayoutReader::failures();
    if (!TeskBaseView::init()) return false;
    if (LayoutReader::failures() == failuresBefore) return true;
    log::warn("View", "%s: its layout is missing; the popup is not shown", typeName());
    return false;
}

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
