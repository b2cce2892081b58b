#pragma once

// The polish scene opened on the built asset pack at 1080 x 1920, with helpers to reach its
// nail places, the drawing view and its brush.

#include "scenes/makeup/MakeupShell.h"

#include "app/TeskEffectLayer.h"
#include "scenes/makeup/MakeUpDrawView.h"
#include "scenes/makeup/MakeUpListView.h"
#include "scenes/makeup/MakeUpView.h"

namespace makeuptest {

class PolishScene : public MakeupShell {
protected:
    MakeUpView* openScene()
    {
        engine::Ref<MakeUpView> view = MakeUpView::create();
        TeskMainLayer::getInstance()->addUINode(view.get());
        scene = view.get();
        frames(1);
        return scene;
    }
    engine::Node* place(int nail) const
    {
        return scene->getUINode()->childByName("zhijia")->childByName("zhijia" + std::to_string(nail));
    }
    // Waits out the opening gate, taps the nail and returns the drawing view that opened.
    MakeUpDrawView* openNail(int nail)
    {
        if (!scene->getCanTouch()) step(MakeUpView::kStartSeconds + 0.05f);
        tap(centreOf(place(nail)));
        return drawView();
    }
    MakeUpDrawView* drawView() const
    {
        for (const auto& child : scene->children()) {
            if (auto* d = dynamic_cast<MakeUpDrawView*>(child.get())) return d;
        }
        return nullptr;
    }
    static engine::Node* ui(MakeUpDrawView* draw, const std::string& name)
    {
        return draw->getUINode()->childByName(name);
    }
    static engine::Node* inGroup(MakeUpDrawView* draw, const std::string& group, const std::string& name)
    {
        return draw->getUINode()->childByName(group)->childByName(name);
    }
    static MakeUpListView* listOf(MakeUpDrawView* draw)
    {
        for (const auto& child : draw->children()) {
            if (auto* l = dynamic_cast<MakeUpListView*>(child.get())) return l;
        }
        return nullptr;
    }
    static TeskDrawManager* paint() { return TeskDrawManager::getInstance(); }

    MakeUpView* scene = nullptr;
};

} // namespace makeuptest
