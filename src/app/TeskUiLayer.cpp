/*
 * Builds the shared layer on first use; an empty slot, as after destroyInstance, makes getInstance
 * build it again.
 */
#include "app/TeskUiLayer.h"

#include "app/Singleton.h"

using namespace engine;

TeskUiLayer* TeskUiLayer::getInstance()
{
    if (!singletonSlot<TeskUiLayer>()) singletonSlot<TeskUiLayer>() = TeskBaseView::createView<TeskUiLayer>();
    return singletonSlot<TeskUiLayer>().get();
}

void TeskUiLayer::destroyInstance() { singletonSlot<TeskUiLayer>() = nullptr; }
