#pragma once

// The shell over the built asset pack, in the dressing scene, with the log kept for the test.

#include "support/SceneShell.h"

#include "app/TeskMainLayer.h"
#include "engine/scene/Director.h"
#include "scenes/dress/DressView.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace dresstest {

class DressShell : public SceneShell {
protected:
    void SetUp() override
    {
        SceneShell::SetUp();
        buildRootKeepingLog();
    }

    DressView* view() const
    {
        for (auto& child : TeskMainLayer::getInstance()->children()) {
            if (auto* v = dynamic_cast<DressView*>(child.get())) return v;
        }
        return nullptr;
    }
    engine::Node* ui(const char* name) const
    {
        return view() ? view()->getUINode()->childByName(name) : nullptr;
    }

    using ShellFixture::tap;
    void tap(const engine::Node* node) { tap(centreOf(node)); }
};

} // namespace dresstest
