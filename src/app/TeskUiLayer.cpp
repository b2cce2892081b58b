/*
 * Gives Singleton a createView factory for the layer, and drops the instance on request.
 */
#include "app/TeskUiLayer.h"

#include "engine/base/Singleton.h"

using namespace engine;

TeskUiLayer* TeskUiLayer::getInstance()
{
    return Singleton<TeskUiLayer>::get([] { return TeskBaseView::createView<TeskUiLayer>(); });
}

void TeskUiLayer::destroyInstance() { Singleton<TeskUiLayer>::drop(); }
