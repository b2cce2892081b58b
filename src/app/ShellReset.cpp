/*
 * Tears the shell down in one fixed sequence and leaves it ready to launch again.
 */
#include "app/ShellReset.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "app/TeskUiLayer.h"
#include "engine/scene/Director.h"
#include "engine/services/HttpClient.h"
#include "host/HostCallbacks.h"

void resetShell()
{
    // The running scene goes first, while the layer singletons that may be part of it still have
    // their slots.
    engine::Director::get().reset();
    TeskBgLayer::destroyInstance();
    TeskMainLayer::destroyInstance();
    TeskButtonLayer::destroyInstance();
    TeskEffectLayer::destroyInstance();
    TeskUiLayer::destroyInstance();
    TeskData::destroyInstance();
    TeskSoundManager::destroyInstance();
    TeskScreenManager::getInstance()->reset();
    // This hook is itself a slot, so it has to run before the next line empties them all.
    if (auto& resetFeatures = ShellPlugins::get().resetFeatures) resetFeatures();
    ShellPlugins::get() = ShellPlugins{};
    resetHostCallbackHandlers();
    // Installing comes after the handlers are reset; the other way round, the reset would drop
    // what was just installed.
    TeskSDKManager::installHostCallbacks();
    engine::HttpClient::get().cancelAll();
}
