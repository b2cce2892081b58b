/*
 * Brings in four comic panels one after another and then lets a tap lead to the map. onRun makes
 * the panels transparent and calls onAction, which gives each panel its own timed entrance. A
 * separate timer on the view sets canContinue, and until then onTouchBegan returns false.
 */
#include "scenes/flow/ComicView.h"

#include "app/TeskBgLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <string>

using namespace engine;

namespace {

constexpr int kPanels = 4;

std::string panelName(int i) { return "manhua" + std::to_string(i + 1); }

} // namespace

void ComicView::onRun()
{
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio("manhua_bg.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    setUIBgNode(bg.get());
    TeskBgLayer::getInstance()->addChild(bg);
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio("manhua.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    for (int i = 0; i < kPanels; ++i) {
        if (Node* panel = findUI(panelName(i))) panel->setOpacity(0);
    }
    // The pack's optional "tip" ("Tap to continue") shows only once taps are taken.
    Node* tip = ui->childByName("tip");
    if (tip) tip->setVisible(false);
    onAction();
    // The last panel waits 3 s and takes 0.5 s to appear, so 3.5 s is the moment all panels stand
    // still. Change this delay together with the waits in onAction.
    runAction(Sequence::create({Delay::create(3.5f), Call::create([this, tip] {
                                    canContinue = true;
                                    if (tip) tip->setVisible(true);
                                })}));
}

void ComicView::onAction()
{
    for (int i = 0; i < kPanels; ++i) {
        Node* panel = findUI(panelName(i));
        if (!panel) continue;
        // The layout's scale must be read before it is zeroed, because it is the size the panel
        // grows back to.
        const float sx = panel->scaleX(), sy = panel->scaleY();
        panel->setScale(0);
        // The waits are 0.1, 1, 2 and 3 seconds.
        const float wait = i == 0 ? 0.1f : static_cast<float>(i);
        panel->runAction(Sequence::create({
            Delay::create(wait),
            Spawn::create({
                ScaleTo::create(0.5f, sx, sy),
                FadeIn::create(0.5f),
                Sequence::create({RotateTo::create(0.25f, 180), RotateTo::create(0.25f, 360)}),
            }),
        }));
    }
}

bool ComicView::onTouchBegan(const Touch& touch) { return canContinue; }

void ComicView::onTouchEnded(const Touch& touch) { TeskScreenManager::getInstance()->changeScene(SCENE_MAP); }
