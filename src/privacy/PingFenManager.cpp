/*
 * Counts calls and opens the rating prompt on every third one, unless acceptance is stored.
 */
#include "privacy/PingFenManager.h"

#include "app/TeskUiLayer.h"
#include "engine/services/Settings.h"
#include "privacy/PingFenView.h"

using namespace engine;

PingFenManager* PingFenManager::getInstance()
{
    static PingFenManager* manager = new PingFenManager();
    return manager;
}

bool PingFenManager::check_add_pingfen()
{
    // Calls finding 0 and 1 return here; the one finding 2 goes on and restarts the cycle.
    if (count++ < 2) return false;
    count = 0;
    if (Settings::get().getBool(kAcceptedKey, false)) return false;
    Ref<PingFenView> prompt = PingFenView::create();
    if (!prompt) return false;
    TeskUiLayer::getInstance()->addChild(prompt);
    return true;
}
