// The layout reader over any bytes, then the layout on stage for a few frames of its timeline.
#include "FuzzSupport.h"

#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Ref<Scene> scene = [] {
        fuzz::quietLog();
        // Pictures named by the input resolve in an empty folder, so nothing real is loaded.
        Files::get().setAssetRoot(fuzz::scratchDir());
        Ref<Scene> s = Scene::create();
        Director::get().runScene(s);
        return s;
    }();
    LayoutReader::Layout layout = LayoutReader::parse(fuzz::text(data, size), "fuzz.csb");
    if (layout.root) {
        scene->addChild(layout.root);
        LayoutReader::play(layout, true);
        Director::get().advance(3);
        layout.root->removeFromParent();
    }
    return 0;
}
