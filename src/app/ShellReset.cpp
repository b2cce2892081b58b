#include "app/ShellReset.h"

#include "app/TeskSDKManager.h"
#include "engine/base/Singletons.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"

void resetShell()
{
    // The scene first: its nodes leave it while the singletons they call are still there.
    engine::Director::get().runScene(nullptr);
    engine::HttpClient::get().cancelAll();
    engine::Singletons::reset();
    // The host's callbacks reach the new run's data; the launch points them there again.
    TeskSDKManager::installHostCallbacks();
}
