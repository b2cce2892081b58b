/*
 * Counts calls and opens the rating prompt in the UI layer on every third one until acceptance is
 * stored.
 */
#include "privacy/PingFenManager.h"

#include "app/TeskUiLayer.h"
#include "engine/base/Singleton.h"
#include "engine/services/Settings.h"
#include "privacy/PingFenView.h"

#include <memory>

using namespace engine;

PingFenManager* PingFenManager::getInstance()
{
    return Singleton<PingFenManager>::get(
        [] { return std::unique_ptr<PingFenManager>(new PingFenManager()); });
}

bool PingFenManager::check_add_pingfen()
{
    // Three calls see 0, 1 and 2; the third restarts the count even if no prompt follows.
    if (count++ < 2) return false;
    count = 0;
    if (Settings::get().getBool(kAcceptedKey, false)) return false;
    Ref<PingFenView> prompt = PingFenView::create();
    if (!prompt) return false;
    TeskUiLayer::getInstance()->addChild(prompt);
    return true;
}
