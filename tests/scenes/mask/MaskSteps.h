#pragma once

// The hand-care station played step by step: one row per tool with the marks it treats and where
// on the floating tool it works, and helpers that finish steps the way a player would.

#include "scenes/mask/MaskShell.h"

#include <functional>
#include <vector>

namespace masktest {

class MaskSteps : public MaskShell {
protected:
    struct Row {
        MASK_STEP step;
        float settle; // seconds to wait before the drag (marks still fading in)
        std::function<std::vector<engine::Node*>(MaskSteps&)> marks;
        float fx, fy; // the working point, as a fraction of the floating tool
        int moves;    // move events per mark
        bool guideHand;
    };

    static const std::vector<Row>& rows()
    {
        using engine::Node;
        auto group = [](const char* name, bool closeUp, const char* only = "", const char* except = "") {
            return [=](MaskSteps& t) {
                Node* g = closeUp ? t.closeUpGroup(name) : t.wholePart(name);
                std::vector<Node*> out;
                for (const auto& c : g->children()) {
                    if ((!*only || c->name() == only) && (!*except || c->name() != except))
                        out.push_back(c.get());
                }
                return out;
            };
        };
        auto rinse = [](MaskSteps& t) {
            std::vector<Node*> out = childrenNamed(t.wholePart("paopao"), "paopao");
            for (Node* wet : childrenNamed(t.wholePart("shi"), ""))
                out.push_back(wet);
            return out;
        };
        static const std::vector<Row> table = {
            {MASK_STEP_SOAP, 0, group("paopao", false, "", "paopao"), -0.3f, -0.4f, 3, false},
            {MASK_STEP_SHOWER, 0.6f, rinse, -0.5f, -0.5f, 1, false},
            {MASK_STEP_TOWEL, 0.6f, group("shi", false), 0, 0, 1, false},
            {MASK_STEP_NEEDLE, 1.05f, group("wugou", true), 0, 0.5f, 1, true},
            {MASK_STEP_SCISSORS, 0, group("sipi", true), -0.5f, 0.5f, 1, true},
            {MASK_STEP_CLIPPER, 0, group("dazhijia", true), 0, 0.5f, 1, true},
            {MASK_STEP_FILE, 0, group("liewen", true), 0, 0, 2, true},
            {MASK_STEP_OIL, 0, group("zhijia", true), 0, 0.5f, 1, true},
            {MASK_STEP_CREAM, 1.05f, group("hushoushuangpos", false, "hushoushuangflag"), -0.45f, 0.05f, 1,
             false},
            {MASK_STEP_MASSAGE, 0.6f, group("hushoushuangpos", false, "hushoushuang"), 0, 0, 1, false},
        };
        return table;
    }

    void treat(const Row& row, const std::vector<engine::Node*>& marks)
    {
        pickUp();
        visit(marks, row.fx, row.fy, row.moves);
        drop();
    }

    void finishCurrentStep()
    {
        for (const Row& row : rows()) {
            if (row.step != tray->getCurrentStep()) continue;
            step(row.settle);
            treat(row, row.marks(*this));
            return;
        }
    }

    // Brings the machine to `target` the way a player would, finishing every step before it.
    void playUpTo(MASK_STEP target)
    {
        while (tray->getCurrentStep() < target) {
            const MASK_STEP before = tray->getCurrentStep();
            finishCurrentStep();
            ASSERT_EQ(tray->getCurrentStep(), before + 1) << "step " << before << " did not complete";
        }
    }
};

} // namespace masktest
