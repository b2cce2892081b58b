#pragma once

// The hand-care scene on the shipped asset pack, headless at 1080 x 1920, with helpers that drag a
// tool so that its working point lands on given marks.

#include "support/ShellFixture.h"

#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSoundManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/services/RecordingAudio.h"
#include "scenes/mask/MaskToolView.h"
#include "scenes/mask/MaskView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace masktest {

class MaskShell : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        buildRoot();
        frames(1);
        engine::Ref<MaskView> view = MaskView::create();
        ASSERT_TRUE(view);
        scene = view.get();
        TeskMainLayer::getInstance()->addUINode(view.get());
        frames(1);
        tray = trayOf(scene);
        ASSERT_NE(tray, nullptr);
        step(0.4f); // the soap has slid in
        audio->clear();
    }

    static MaskToolView* trayOf(MaskView* view)
    {
        for (const auto& child : view->children()) {
            if (auto* t = dynamic_cast<MaskToolView*>(child.get())) return t;
        }
        return nullptr;
    }

    engine::Node* whole() const { return scene->getSmallHeadView()->getUINode(); }
    engine::Node* closeUp() const { return scene->getBigHeadView()->getUINode(); }
    engine::Node* wholePart(const char* name) const { return whole()->childByName(name); }
    engine::Node* closeUpGroup(const char* name) const { return closeUp()->childByName(name); }
    engine::Node* toolItem(const char* name) const
    {
        return tray->getUINode()->childByName("tool")->childByName("tool1")->childByName(name);
    }
    engine::Node* shadowOf(const engine::Node* tool) const
    {
        for (const auto& item : tool->parent()->children()) {
            if (item->name() == "yingzi" && item->tag() == tool->tag()) return item.get();
        }
        return nullptr;
    }
    static engine::Node* floating()
    {
        return TeskEffectLayer::getInstance()->childByTag(TeskEffectLayer::kDraggedTag);
    }

    static std::vector<engine::Node*> childrenNamed(engine::Node* group, const std::string& name)
    {
        std::vector<engine::Node*> out;
        for (const auto& c : group->children())
            if (name.empty() || c->name() == name) out.push_back(c.get());
        return out;
    }
    static std::vector<engine::Node*> childrenNotNamed(engine::Node* group, const std::string& name)
    {
        std::vector<engine::Node*> out;
        for (const auto& c : group->children())
            if (c->name() != name) out.push_back(c.get());
        return out;
    }

    // Picks up the current tool: down on it, then a first move (the tray picks up at once).
    void pickUp()
    {
        engine::Node* tool = toolItem(MaskToolView::toolName(tray->getCurrentStep()));
        const engine::Vec2 at = centreOf(tool);
        touchDown(at);
        frames(1);
        touchMove(at + engine::Vec2{1, 1});
        frames(1);
    }
    // The touch that puts the working point (fx, fy fractions of the floating sprite on screen) at p.
    engine::Vec2 touchFor(engine::Vec2 p, float fx, float fy) const
    {
        engine::Node* f = floating();
        const engine::Size s = f->contentSize();
        return p - engine::Vec2{fx * s.width * f->scaleX(), fy * s.height * f->scaleY()};
    }
    // The touch nearest the mark's centre that is inside the window and still puts the working
    // point on the mark, as a player reaching for a mark near the edge would do.
    engine::Vec2 reachable(engine::Node* mark, float fx, float fy) const
    {
        const engine::Vec2 aim = touchFor(centreOf(mark), fx, fy);
        const engine::Size win = engine::Director::get().windowSize();
        const engine::Vec2 touch{std::clamp(aim.x, 2.0f, win.width - 2),
                                 std::clamp(aim.y, 2.0f, win.height - 2)};
        EXPECT_TRUE(hits(mark, touch - aim + centreOf(mark))) << mark->name() << " is out of reach";
        return touch;
    }
    static bool hits(engine::Node* mark, engine::Vec2 p)
    {
        return mark->parent()->worldTransform().applyToRect(mark->boundingBox()).contains(p);
    }
    // Moves the dragged tool so that its working point visits each mark, `moves` events per mark.
    void visit(const std::vector<engine::Node*>& marks, float fx, float fy, int moves = 1)
    {
        for (engine::Node* mark : marks) {
            for (int i = 0; i < moves; ++i) {
                touchMove(reachable(mark, fx, fy) + engine::Vec2{static_cast<float>(i % 2), 0});
                frames(1);
            }
        }
    }
    void drop()
    {
        touchUp(centreOf(whole()->childByName("shou")));
        frames(2); // the release, then the floating sprite's removal
    }

    size_t played(const std::string& effect) const
    {
        const std::string prefix = "playEffect " + effect + " ";
        return static_cast<size_t>(std::count_if(audio->entries().begin(), audio->entries().end(),
                                                 [&](auto& line) { return line.rfind(prefix, 0) == 0; }));
    }

    MaskView* scene = nullptr;
    MaskToolView* tray = nullptr;
};

} // namespace masktest
