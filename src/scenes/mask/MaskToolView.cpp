/*
 * Progress here lives in the layout nodes themselves: a mark at opacity 255 is ready to be worked
 * on, 254 or a running fade means it was handled, and the step tests read these values back when a
 * drag ends. A drag begins by matching the picked item's name to a step, which decides the
 * floating sprite, its extras and the hit test run on later moves. When the drag ends, the test
 * for that tool's step may call setCurrentStep, which cross-fades between whole hand and close-up
 * where needed and slides in the next tool. Hands are looked up through the parent scene at each
 * use, so a missing part means no work to do, and the step tests let it pass.
 */
#include "scenes/mask/MaskToolView.h"

#include "app/TeskEffectLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "scenes/flow/StepEndView.h"
#include "scenes/mask/MaskView.h"

#include <algorithm>

using namespace engine;

namespace {

// The name must equal the node name of the tool in the tray: it is used in both directions, from a
// picked node to its step and from a step to the node that slides in.
struct ToolSpec {
    const char* name;
    const char* image; // shown by the floating sprite; "" shows the tool's own picture
};

// In step order: entry k - 1 is step k.
constexpr ToolSpec kTools[11] = {
    {"xishouye", "3/_0022_1.png"},
    {"pentou", "3/_0026_1.png"},
    {"maojin", "3/_0027_1.png"},
    {"quwuzhen", "3/_0029_1.png"},
    {"sipijian", "3/_0031_2.png"},
    {"zhijiadao", "3/_0035_1.png"},
    {"cuodao", "3/_0036_1.png"},
    {"zhijiayou", "3/_0038_1.png"},
    {"hushoushuang", "3/_0015_1.png"},
    {"xiaoshou", "3/_0060_1.png"},
    {"xiangshui", ""},
};

// One constant for start and stop, so both name the same loop: addToolExtras starts it, and the
// shower's step test or onExit stops it.
constexpr const char* kShowerLoop = "pentou.mp3";
// Marks that are still fading in carry this tag on their fade: they are neither ready to be
// treated nor treated.
constexpr int32_t kFadeInTag = 1201;
// The cream sheen's fade: one at a time, each starting where the one before was heading.
constexpr int32_t kSheenFadeTag = 1202;

// Finds the entry by name and returns its index plus one: "maojin" is entry 2, so step 3. Anything
// else, such as the "yingzi" nodes in the same tray, gives 0, which callers read as not a tool.
int32_t stepOfTool(const std::string& name)
{
    for (int32_t k = 0; k < 11; ++k) {
        if (name == kTools[k].name) return k + 1;
    }
    return 0;
}

// Opacity alone cannot tell a mark on its way up from one on its way out, since both are below
// 255; the tag on the upward fade makes the difference.
bool fadingIn(const Node* node) { return node->actionByTag(kFadeInTag) != nullptr; }

// The look of a treated mark: 254 at once, gone within half a second.
void fadeAway(Node* mark)
{
    // Dropping below 255 at once takes the mark out of the hit tests, so the next move event over
    // it cannot start a second fade or repeat its effects. Hide at the end also keeps it out of a
    // later crossFadeHands, which skips invisible nodes.
    mark->setOpacity(254);
    mark->runAction(Sequence::create({FadeTo::create(MaskToolView::kMarkFadeSeconds, 0), Hide::create()}));
}

// Use this for fades towards 255 on nodes whose opacity a step test reads; an untagged fade would
// let a half-shown mark pass as treated.
void fadeInMarked(Node* node, float seconds, uint8_t to)
{
    Ref<Action> fade = FadeTo::create(seconds, to);
    fade->setTag(kFadeInTag);
    node->runAction(fade);
}

// Every child opacity other than 255 (an empty group passes). A mark still fading in is below 255
// but has not been treated: it could not even be touched yet.
bool allTreated(const Node* group)
{
    // A group the layout lacks must not block the game, so it counts as finished.
    if (!group) return true;
    return std::all_of(group->children().begin(), group->children().end(),
                       [](const Ref<Node>& mark) { return mark->opacity() != 255 && !fadingIn(mark.get()); });
}

void sparkle(Node* mark, bool sound)
{
    TeskEffectLayer::getInstance()->addParticle("xiaoxing.plist", mark, sound);
}

// Gives 0 to n - 1 for a non-negative random value; n must not be zero.
int randomBelow(int n) { return random::next() % n; }

void fadeSheen(Node* sheen, int target)
{
    // Two fades on one node would both write its opacity. Stopping the old one leaves the opacity
    // where it was, and the new fade goes on from there. The target must lie in 0 to 255 because
    // it is narrowed to a byte.
    sheen->stopActionByTag(kSheenFadeTag);
    Ref<Action> fade = FadeTo::create(MaskToolView::kMarkFadeSeconds, static_cast<uint8_t>(target));
    fade->setTag(kSheenFadeTag);
    sheen->runAction(fade);
}

// Each blob rubbed in adds its share of the sheen, even while the last one's fade is still under way
// (otherwise a quick stroke over every blob would leave the sheen barely there), up to full opacity
// (the sixth blob would ask for more, and wrap round to nearly clear).
void brightenSheen(Node* sheen)
{
    // Example: the sheen is at 10 on its way to 51 when the next blob is rubbed. Counting from 10
    // would aim at 61; taking the running fade's target gives 51 + 51 = 102. Five blobs thus reach
    // 255 however fast they follow each other.
    int from = sheen->opacity();
    if (auto* running = dynamic_cast<FadeTo*>(sheen->actionByTag(kSheenFadeTag)))
        from = std::max<int>(from, running->toOpacity());
    fadeSheen(sheen, std::min(255, from + MaskToolView::kSheenStep));
}

} // namespace

MaskToolView::MaskToolView()
{
    effectTick = 1000; // the first tool sound plays at once
    IsVertical = false;
    IsMove = true;
}

const char* MaskToolView::toolName(int32_t step)
{
    // The range check guards the array index: step 1 reads entry 0 and step 11 reads entry 10. The
    // empty name makes slideTools bring in nothing.
    return step >= MASK_STEP_SOAP && step <= MASK_STEP_PERFUME ? kTools[step - 1].name : "";
}

void MaskToolView::onRun()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("mask_tool.csb", ALIGN_LEFT_BOTTOM, SCALE_WIDTH, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    // Opacity doubles as the on-the-tray flag: slideTools slides out whatever is at 255, so
    // everything must start at 0 or the whole tray would slide away at the first step.
    if (Node* tools = findIn(findUI("tool"), "tool1")) {
        for (const auto& item : tools->children())
            item->setOpacity(0);
    }
    setIsMove(false);
}

void MaskToolView::onEnter()
{
    ToolView::onEnter();
    // Comes after the base's own entry work and needs the tray loaded by onRun, because this call
    // already slides the soap in.
    setCurrentStep(MASK_STEP_SOAP);
}

void MaskToolView::onExit()
{
    // A shower leaving mid-drag would otherwise keep running water in the next scene.
    if (getDropNode() && getDropNode()->name() == kTools[MASK_STEP_SHOWER - 1].name)
        TeskSoundManager::getInstance()->onStopLoopEffect(kShowerLoop);
    ToolView::onExit();
}

// ---- the hands ----

MaskView* MaskToolView::maskView() const { return dynamic_cast<MaskView*>(parent()); }

// Returns null when the parent is not a MaskView or has no such view yet. Nothing is cached, so
// the result follows the scene as it changes.
Node* MaskToolView::wholeHand() const
{
    MaskView* scene = maskView();
    return scene && scene->getSmallHeadView() ? scene->getSmallHeadView()->getUINode() : nullptr;
}

Node* MaskToolView::closeUp() const
{
    MaskView* scene = maskView();
    return scene && scene->getBigHeadView() ? scene->getBigHeadView()->getUINode() : nullptr;
}

Node* MaskToolView::wholeHandPart(const char* name) const
{
    return wholeHand() ? findIn(wholeHand(), name) : nullptr;
}
Node* MaskToolView::closeUpGroup(const char* name) const
{
    return closeUp() ? findIn(closeUp(), name) : nullptr;
}

// ---- step change ----

void MaskToolView::setCurrentStep(MASK_STEP step)
{
    // Set first, since canPickTool and hideOutgoingTools go by currentStep while the old tool is
    // still sliding away.
    currentStep = step;
    // Steps 4 to 8 work on the close-up and the others on the whole hand, so the view changes just
    // at the needle and back again at the cream.
    if (step == MASK_STEP_NEEDLE || step == MASK_STEP_CREAM) crossFadeHands(step);
    slideTools(step);
}

void MaskToolView::crossFadeHands(MASK_STEP step)
{
    MaskView* scene = maskView();
    if (!scene) return;
    const bool toCloseUp = step == MASK_STEP_NEEDLE;
    // Two levels deep: the layout's parts and the marks in its groups. The hand coming in is
    // marked as fading in, so no step counts its marks as treated before they are all there.
    auto fade = [](TeskBaseView* view, uint8_t from, uint8_t to) {
        // A view without a loaded layout is skipped; the other hand still fades.
        if (!view || !view->getUINode()) return;
        view->setVisible(true);
        auto start = [from, to](Node* node) {
            node->setOpacity(from);
            if (to == 255) {
                fadeInMarked(node, kCrossFadeSeconds, to);
            } else {
                node->runAction(FadeTo::create(kCrossFadeSeconds, to));
            }
        };
        for (const auto& part : view->getUINode()->children()) {
            // Hidden nodes stay out of the fade. Marks treated earlier end hidden, and raising
            // them to 255 again would make them look untreated.
            if (!part->isVisible()) continue;
            start(part.get());
            for (const auto& mark : part->children()) {
                if (mark->isVisible()) start(mark.get());
            }
        }
    };
    // At the needle the small view runs 255 to 0 and the big one 0 to 255; at the cream both
    // directions swap.
    fade(scene->getSmallHeadView(), toCloseUp ? 255 : 0, toCloseUp ? 0 : 255);
    fade(scene->getBigHeadView(), toCloseUp ? 0 : 255, toCloseUp ? 255 : 0);
    if (toCloseUp) return;
    // This follows the fades because they pass over hidden parts: a cream group or sheen hidden
    // until now gets no fade of its own. The sheen starts at 0, the base from which brightenSheen
    // counts up.
    if (Node* cream = wholeHandPart("hushoushuangpos")) cream->setVisible(true);
    if (Node* sheen = wholeHandPart("hushoushuang")) {
        sheen->setVisible(true);
        sheen->setOpacity(0);
    }
}

void MaskToolView::slideTools(MASK_STEP step)
{
    Node* tools = findIn(findUI("tool"), "tool1");
    if (!tools) return;
    // Each child is handled as incoming, outgoing or hidden. The off-screen place is the home
    // position mirrored in x, so an item at x = 120 travels to or from x = -120 at the same
    // height.
    const std::string incoming = toolName(step);
    int32_t shownTag = 0;
    for (const auto& ref : tools->children()) {
        Node* item = ref.get();
        const Vec2 home = item->position();
        const Vec2 away{-home.x, home.y};
        if (!incoming.empty() && item->name() == incoming) {
            // Ends any earlier slide or pulse, which would otherwise compete with the new move.
            item->stopAllActions();
            item->setOpacity(255);
            shownTag = item->tag();
            item->setPosition(away);
            item->runAction(
                Sequence::create({MoveTo::create(kSlideSeconds, home), Call::create([item] {
                                      // The pulse starts from the callback so that it begins once
                                      // the tool has arrived; each round takes one second, up to
                                      // 1.1 and back to 1. The plain pointer suffices because the
                                      // action runs on the item itself.
                                      item->runAction(RepeatForever::create(Sequence::create(
                                          {ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)})));
                                  })}));
        } else if (item->opacity() == 255) {
            // An opacity of 255 marks what is on the tray now. It stays at 255 until the slide
            // ends, which is why the old tool must be refused by canPickTool in the meantime.
            item->stopAllActions();
            item->runAction(Sequence::create(
                {MoveTo::create(kSlideSeconds, away), Call::create([item] { item->setOpacity(0); })}));
        } else {
            item->setOpacity(0);
        }
    }
    // A second pass, because a shadow may come before its tool among the children and shownTag is
    // known only after the first loop. Shadow and tool are paired by tag.
    for (const auto& item : tools->children()) {
        if (item->name() == "yingzi" && item->tag() == shownTag) item->setOpacity(255);
    }
}

// ---- drag start ----

bool MaskToolView::onToolDropBegan(const Touch& touch)
{
    // Each drag starts its own count, so rubs left over from the last drag do not bring a bubble
    // early.
    rubCount = 0;
    Node* tool = getClickNode();
    const int32_t step = tool ? stepOfTool(tool->name()) : 0;
    // Refuses the drag before anything has been changed.
    if (step == 0) return false;
    onStopJumpTool();
    hideOutgoingTools();
    // The drop node has to be set here: the move, end and exit handlers all find the dragged tool
    // through it.
    setDropNode(tool);
    onDropBegin(touch, kTools[step - 1].image, false);
    // Must follow onDropBegin, since the extras are attached to the floating sprite and are
    // skipped when there is none.
    addToolExtras(step);
    return true;
}

void MaskToolView::addToolExtras(int32_t step)
{
    Sprite* floating = getDropingView();
    if (!floating) return;
    // Extras are placed in the sprite's own coordinates, so they follow it: on a 200 by 100 sprite
    // the shower's spray sits at (40, 40).
    const Size size = floating->contentSize();
    // The anchor is the pivot of the blade's rotation, so anchor and position have to be changed
    // together. The tag is how onCloseUpMarks finds the blade to snap it.
    auto addBlade = [floating](const char* file, Vec2 anchor, Vec2 position) {
        Ref<Sprite> blade = Sprite::create(file);
        if (!blade) return;
        blade->setAnchorPoint(anchor);
        blade->setPosition(position);
        floating->addChild(blade, 0, kBladeTag);
    };
    auto addSpray = [floating](const char* file, Vec2 at) {
        Ref<ParticleSystem> spray = ParticleSystem::create(file);
        if (!spray) return;
        spray->setPosition(at);
        floating->addChild(spray);
    };
    switch (step) {
    case MASK_STEP_SHOWER:
        addSpray("pentou.plist", {0.2f * size.width, 0.4f * size.height});
        // Needs a matching stop; the step test does this at the end of every shower drag, even
        // when the step is not finished.
        TeskSoundManager::getInstance()->onPlayLoopEffect(kShowerLoop);
        break;
    case MASK_STEP_NEEDLE:
        addGuideHand("wugou", HEAD_RIGHT_TOP, MOVE_RIGHT_UP);
        break;
    case MASK_STEP_SCISSORS:
        addBlade("3/_0031_1.png", {0.11f, 0.78f}, {23, 154});
        addGuideHand("sipi", HEAD_RIGHT_TOP, MOVE_RIGHT_UP);
        break;
    case MASK_STEP_CLIPPER:
        addBlade("3/_0034_1.png", {0.25f, 0.95f}, {42.62f, 122});
        addGuideHand("dazhijia", HEAD_RIGHT_BOTTOM, MOVE_RIGHT_DOWN);
        break;
    case MASK_STEP_FILE:
        addGuideHand("liewen", HEAD_RIGHT_TOP, MOVE_RIGHT_UP);
        break;
    case MASK_STEP_OIL:
        addGuideHand("zhijia", HEAD_RIGHT_TOP, MOVE_RIGHT_UP);
        break;
    case MASK_STEP_PERFUME:
        addSpray("xiangshui.plist", {0.5f * size.width, size.height});
        break;
    default:
        break;
    }
}

void MaskToolView::addGuideHand(const char* group, int32_t position, int32_t move)
{
    Node* marks = closeUpGroup(group);
    // The guide points at the fourth mark, index 3, so a group with fewer than four gets no guide.
    if (!marks || marks->children().size() < 4) return;
    Node* fourth = marks->children()[3].get();
    // Once that mark is treated or still fading in, later drags go without the guide.
    if (fourth->opacity() == 255)
        TeskEffectLayer::getInstance()->addInstructHead(fourth, position, move, false);
}

// ---- drag move ----

Vec2 MaskToolView::workingPoint(const Touch& touch, float fx, float fy) const
{
    // The fractions say which part of the tool does the work. With a 100 by 200 sprite at scale
    // 0.5, (-0.5, 0.5) shifts the touch by (-25, 50). The floating sprite must exist;
    // onToolDropMoved checks this before any handler runs.
    const Sprite* floating = getDropingView();
    const Size size = floating->contentSize();
    return touch.location + Vec2{fx * size.width * floating->scaleX(), fy * size.height * floating->scaleY()};
}

void MaskToolView::onToolDropMoved(const Touch& touch)
{
    Node* tool = getDropNode();
    if (!tool || !getDropingView()) return;
    // Goes by the dragged tool's name, not by currentStep, so the work always matches the tool in
    // the hand.
    switch (stepOfTool(tool->name())) {
    case MASK_STEP_SOAP:
        if (!onSoap(touch)) return;
        break;
    case MASK_STEP_SHOWER:
        onShower(touch);
        break;
    case MASK_STEP_TOWEL:
        onTowel(touch);
        break;
    case MASK_STEP_NEEDLE:
        onCloseUpMarks("wugou", workingPoint(touch, 0, 0.5f), MASK_STEP_NEEDLE);
        break;
    case MASK_STEP_SCISSORS:
        onCloseUpMarks("sipi", workingPoint(touch, -0.5f, 0.5f), MASK_STEP_SCISSORS);
        break;
    case MASK_STEP_CLIPPER:
        onCloseUpMarks("dazhijia", workingPoint(touch, 0, 0.5f), MASK_STEP_CLIPPER);
        break;
    case MASK_STEP_FILE:
        onFile();
        break;
    case MASK_STEP_OIL:
        onCloseUpMarks("zhijia", workingPoint(touch, 0, 0.5f), MASK_STEP_OIL);
        break;
    case MASK_STEP_CREAM:
        onCream(touch);
        break;
    case MASK_STEP_MASSAGE:
        onMassage(touch);
        break;
    default:
        break; // the perfume only sprays
    }
    // Runs after the tool's work, so onFile, which tests the sprite itself, sees it where the
    // previous event left it.
    onDropMove(touch);
}

bool MaskToolView::onSoap(const Touch& touch)
{
    const Vec2 p = workingPoint(touch, -0.3f, -0.4f);
    // Two events pass and the third goes on to the hit test and resets the count, which keeps a
    // slow stroke from flooding the hand with bubbles.
    if (rubCount++ < 2) return true;
    rubCount = 0;
    Node* foam = wholeHandPart("paopao");
    if (!foam) return true;
    Node* area = nullptr;
    for (const auto& child : foam->children()) {
        // Bubbles are added to the same group as the areas, under the name "paopao"; without the
        // name test a bubble could be taken for an area.
        if (child->name() != "paopao" && getIsClickNode(child.get(), p)) {
            area = child.get();
            break;
        }
    }
    if (!area) return true;
    onPlayEffect("tumo.mp3");
    // Marks the area as soaped for the step test. It is not excluded from later hits, so more
    // rubbing adds more bubbles.
    area->setOpacity(254);
    Ref<Sprite> bubble = Sprite::create("3/pao.png");
    if (!bubble) return false;
    bubble->setName("paopao");
    foam->addChild(bubble);
    // The working point is in world coordinates, while a child's position is relative to its
    // group.
    bubble->setPosition(foam->toLocal(p));
    bubble->setScale(0);
    bubble->setRotation(static_cast<float>(randomBelow(360)));
    // k runs from 1 to 5, so the bubble grows to a scale between 0.7 and 1.1.
    const int k = randomBelow(5) + 1;
    bubble->runAction(ScaleTo::create(0.5f, 0.6f + static_cast<float>(k) / 10.0f));
    return false;
}

void MaskToolView::onShower(const Touch& touch)
{
    const Vec2 p = workingPoint(touch, -0.5f, -0.5f);
    if (Node* foam = wholeHandPart("paopao")) {
        // A copy: a bubble may leave the group while we walk it.
        std::vector<Ref<Node>> children = foam->children();
        for (const auto& bubble : children) {
            // A bubble already rinsed is on its way out; running its exit again would only pile up actions.
            if (bubble->name() != "paopao" || bubble->opacity() == 254 || !getIsClickNode(bubble.get(), p))
                continue;
            bubble->setOpacity(254);
            bubble->runAction(Sequence::create({ScaleTo::create(0.5f, 0), RemoveSelf::create()}));
        }
    }
    Node* wet = wholeHandPart("shi");
    if (!wet) return;
    for (const auto& area : wet->children()) {
        // Dry areas sit at 0 or 1. Setting 2 below makes the area count as wet at once, both for
        // this test and for the step test, so the next event does not start it again.
        if (area->opacity() > 1 || !getIsClickNode(area.get(), p)) continue;
        // A random scale of 0.5, 0.6 or 0.7.
        area->setScale(static_cast<float>(randomBelow(3) + 5) / 10.0f);
        area->setOpacity(2);
        fadeInMarked(area.get(), 0.5f, 255);
        // The group and some of its children share this name; just those children get a running
        // drip.
        if (area->name() != "shi") continue;
        Ref<Sprite> drip = Sprite::create("3/2.png");
        if (!drip) continue;
        const Size size = area->contentSize();
        const Vec2 start{size.width * 0.5f, size.height * 0.5f};
        drip->setPosition(start);
        area->addChild(drip);
        Sprite* d = drip.get();
        // Each round falls 100 units while fading out in one second, then jumps back to the start
        // at full opacity. It has no end of its own: onTowel stops it by removing the drip.
        drip->runAction(RepeatForever::create(Sequence::create({
            Spawn::create({MoveBy::create(1.0f, {0, -100}), FadeTo::create(1.0f, 0)}),
            Call::create([d, start] {
                d->setPosition(start);
                d->setOpacity(255);
            }),
        })));
    }
}

void MaskToolView::onTowel(const Touch& touch)
{
    const Vec2 p = touch.location;
    if (Node* wet = wholeHandPart("shi")) {
        for (const auto& area : wet->children()) {
            // An area still fading in is below 255 and is passed over; it can be dried by a later
            // move once it is fully there.
            if (area->opacity() != 255 || !getIsClickNode(area.get(), p)) continue;
            fadeAway(area.get());
            if (area->name() == "shi") area->removeAllChildren();
        }
    }
    // The rubbing sound depends on touching the hand, not on whether anything was dried.
    if (getIsClickNode(wholeHandPart("shou"), p)) onPlayEffect("tumo.mp3");
}

// Shared by needle, scissors, clipper and oil, which differ only in what happens to a hit mark.
// One event may treat several marks, since the loop does not stop at the first.
void MaskToolView::onCloseUpMarks(const char* group, Vec2 p, int32_t step)
{
    Node* marks = closeUpGroup(group);
    if (!marks) return;
    for (const auto& ref : marks->children()) {
        Node* mark = ref.get();
        if (mark->opacity() != 255 || !getIsClickNode(mark, p)) continue;
        if (step == MASK_STEP_SCISSORS || step == MASK_STEP_CLIPPER)
            TeskSoundManager::getInstance()->onPlayEffect("jiandao.mp3");
        // The first successful hit shows that the player has understood, so the guide goes.
        TeskEffectLayer::getInstance()->removeInstructHead();
        switch (step) {
        case MASK_STEP_NEEDLE:
            sparkle(mark, true);
            fadeAway(mark);
            break;
        case MASK_STEP_SCISSORS:
            sparkle(mark, false);
            fadeAway(mark);
            // The blade is missing when its image could not be loaded, hence the test. It opens to
            // -9 degrees and closes again in 0.2 s.
            if (Node* blade = getDropingView()->childByTag(kBladeTag))
                blade->runAction(Sequence::create({RotateTo::create(0.1f, -9), RotateTo::create(0.1f, 0)}));
            break;
        case MASK_STEP_CLIPPER:
            fadeAway(mark);
            if (Node* blade = getDropingView()->childByTag(kBladeTag)) {
                // Jumps open at once and closes in 0.1 s, so each cut restarts from the open
                // position.
                blade->setRotation(-16);
                blade->runAction(RotateTo::create(0.1f, 0));
            }
            break;
        case MASK_STEP_OIL:
            // 254 looks opaque yet differs from 255, so allTreated accepts the nail without it
            // having to disappear.
            mark->setOpacity(254); // oiled nails stay
            sparkle(mark, true);
            break;
        default:
            break;
        }
    }
}

void MaskToolView::onFile()
{
    Node* cracks = closeUpGroup("liewen");
    if (!cracks) return;
    // Wherever the finger is: what counts is whether the file itself covers the crack.
    Sprite* file = getDropingView();
    for (const auto& ref : cracks->children()) {
        Node* crack = ref.get();
        if (crack->opacity() != 255) continue;
        // The crack's position is relative to its group and is converted to world coordinates
        // first. A single point is tested, so the file need not cover the whole crack.
        if (!getIsClickNode(file, cracks->toWorld(crack->position()))) continue;
        TeskEffectLayer::getInstance()->removeInstructHead();
        sparkle(crack, true);
        fadeAway(crack);
    }
}

void MaskToolView::onCream(const Touch& touch)
{
    Node* cream = wholeHandPart("hushoushuangpos");
    if (!cream) return;
    const Vec2 p = workingPoint(touch, -0.45f, 0.05f);
    for (const auto& spot : cream->children()) {
        // Flags are the touch targets and blobs the cream that appears there. A flag with tag 3 is
        // hidden when touched and brings in the blobs with tag 3.
        if (spot->name() != "hushoushuangflag" || !getIsClickNode(spot.get(), p)) continue;
        // Visibility, not opacity, records that a flag is used; the cream's step test reads it.
        spot->setVisible(false);
        for (const auto& blob : cream->children()) {
            if (blob->name() != "hushoushuang" || blob->tag() != spot->tag()) continue;
            blob->setVisible(true);
            // The tagged fade from 0 keeps the blob from being rubbed, or counted as rubbed,
            // before it is fully there.
            blob->setOpacity(0);
            fadeInMarked(blob.get(), 0.5f, 255);
        }
    }
}

void MaskToolView::onMassage(const Touch& touch)
{
    Node* cream = wholeHandPart("hushoushuangpos");
    if (!cream) return;
    Node* sheen = wholeHandPart("hushoushuang");
    for (const auto& blob : cream->children()) {
        if (blob->name() != "hushoushuang" || blob->opacity() != 255 ||
            !getIsClickNode(blob.get(), touch.location))
            continue;
        // Set before the fade so that the next event over this blob cannot add to the sheen twice.
        blob->setOpacity(254);
        blob->runAction(FadeTo::create(0.5f, 0));
        if (!sheen) continue;
        brightenSheen(sheen);
    }
}

// ---- drag end ----

void MaskToolView::onToolDropEnded(const Touch& touch)
{
    Node* tool = getDropNode();
    if (!tool) return;
    TeskSoundManager::getInstance()->onRandomEffect();
    // The test comes before onDropEnd because it needs the drop node's name. It may already move
    // on to the next step while this drag is being closed.
    onStepTest(stepOfTool(tool->name()));
    onDropEnd(touch);
}

void MaskToolView::onStepTest(int32_t step)
{
    switch (step) {
    case MASK_STEP_SOAP: {
        Node* foam = wholeHandPart("paopao");
        // Every area needs at least one hit; the bubbles among them are ignored.
        const bool foamed =
            !foam || std::all_of(foam->children().begin(), foam->children().end(),
                                 [](auto& c) { return c->name() == "paopao" || c->opacity() != 255; });
        if (foamed) setCurrentStep(MASK_STEP_SHOWER);
        break;
    }
    case MASK_STEP_SHOWER: {
        // Before the test, so the water stops even if the step has to be repeated.
        TeskSoundManager::getInstance()->onStopLoopEffect(kShowerLoop);
        Node* foam = wholeHandPart("paopao");
        Node* wet = wholeHandPart("shi");
        // Bubbles still shrinking are at 254 and count as gone, so the player need not wait for
        // them.
        const bool rinsed =
            !foam || std::all_of(foam->children().begin(), foam->children().end(),
                                 [](auto& c) { return c->name() != "paopao" || c->opacity() != 255; });
        // Matches the threshold in onShower: an area counts from the moment it is hit, at 2, not
        // when its fade is over.
        const bool wetted = !wet || std::all_of(wet->children().begin(), wet->children().end(),
                                                [](auto& c) { return c->opacity() > 1; });
        if (!rinsed || !wetted) break;
        if (Node* stains = wholeHandPart("wuzei"))
            stains->runAction(Sequence::create({FadeTo::create(0.5f, 0), Hide::create()}));
        // The suds go with the rinse: left on, they would come back with the whole hand at the cream.
        if (foam)
            for (const auto& area : foam->children())
                if (area->name() != "paopao")
                    area->runAction(Sequence::create({FadeTo::create(0.5f, 0), Hide::create()}));
        setCurrentStep(MASK_STEP_TOWEL);
        break;
    }
    case MASK_STEP_TOWEL: {
        // A wet area still fading in is not wet yet, so the towel cannot have dried it.
        Node* wet = wholeHandPart("shi");
        const bool dry = !wet || std::all_of(wet->children().begin(), wet->children().end(), [](auto& c) {
            return c->opacity() != 255 && !fadingIn(c.get());
        });
        if (dry) setCurrentStep(MASK_STEP_NEEDLE);
        break;
    }
    case MASK_STEP_NEEDLE:
        if (allTreated(closeUpGroup("wugou"))) setCurrentStep(MASK_STEP_SCISSORS);
        break;
    case MASK_STEP_SCISSORS:
        if (allTreated(closeUpGroup("sipi"))) setCurrentStep(MASK_STEP_CLIPPER);
        break;
    case MASK_STEP_CLIPPER:
        if (allTreated(closeUpGroup("dazhijia"))) setCurrentStep(MASK_STEP_FILE);
        break;
    case MASK_STEP_FILE:
        if (allTreated(closeUpGroup("liewen"))) setCurrentStep(MASK_STEP_OIL);
        break;
    case MASK_STEP_OIL:
        if (allTreated(closeUpGroup("zhijia"))) setCurrentStep(MASK_STEP_CREAM);
        break;
    case MASK_STEP_CREAM: {
        Node* cream = wholeHandPart("hushoushuangpos");
        // Looks at the flags alone; whether the blobs have finished fading in matters only to the
        // massage.
        const bool used =
            !cream || std::all_of(cream->children().begin(), cream->children().end(),
                                  [](auto& c) { return c->name() != "hushoushuangflag" || !c->isVisible(); });
        if (used) setCurrentStep(MASK_STEP_MASSAGE);
        break;
    }
    case MASK_STEP_MASSAGE: {
        // A blob still fading in has not been rubbed yet.
        Node* cream = wholeHandPart("hushoushuangpos");
        const bool rubbed =
            !cream || std::all_of(cream->children().begin(), cream->children().end(), [](auto& c) {
                return c->name() != "hushoushuang" || (c->opacity() != 255 && !fadingIn(c.get()));
            });
        if (!rubbed) break;
        // Replaces a brightening that may still be running, which would otherwise bring the sheen
        // back up.
        if (Node* sheen = wholeHandPart("hushoushuang")) fadeSheen(sheen, 0);
        setCurrentStep(MASK_STEP_PERFUME);
        break;
    }
    case MASK_STEP_PERFUME:
        // There are no marks to check: one drag of the perfume, however short, completes the step.
        onShowStepEnd();
        break;
    default:
        break;
    }
}

void MaskToolView::onShowStepEnd()
{
    // The perfume stays on the tray, so further drags come through here again and must not add a
    // second celebration.
    if (endShown) return;
    endShown = true;
    if (Ref<StepEndView> end = StepEndView::create()) addChild(end);
}

void MaskToolView::onDropEndCallBack(const Touch&) { onRemoveDropView(DROP_NODE_SHOW, false); }

// ---- tap ----

void MaskToolView::onToolClick(const Touch&)
{
    Node* tool = getClickNode();
    if (!tool) return;
    onStopJumpTool();
    hideOutgoingTools();
    // The target is the tool's own position, so it hops 50 units up once and lands where it stood.
    tool->runAction(JumpTo::create(0.5f, tool->position(), 50, 1));
    forEachItem([tool](Node* item) {
        if (item->name() != "yingzi" || item->tag() != tool->tag()) return;
        // The shadow stays hidden for the same half second as the hop.
        item->runAction(Sequence::create({Hide::create(), Delay::create(0.5f), Show::create()}));
    });
}

// ---- the outgoing tool ----

bool MaskToolView::canPickTool(Node* item) const
{
    // All tools share one home: for 0.3 s after a step change the old tool, still opaque and
    // earlier in the tray, slides away over the new one and would catch the touch meant for it.
    const int32_t step = stepOfTool(item->name());
    // Names that are no tool are not refused here; this rule only holds back tools of other steps.
    return step == 0 || step == currentStep;
}

void MaskToolView::hideOutgoingTools()
{
    Node* tools = findIn(findUI("tool"), "tool1");
    // Without the current tool in the tray nothing is hidden, so the tray is left as it is.
    Node* current = tools ? tools->childByName(toolName(currentStep)) : nullptr;
    if (!current) return;
    for (const auto& item : tools->children()) {
        // The current tool and the shadow with its tag are kept; everything else goes to 0 at
        // once, including an old tool stopped halfway, which would otherwise stay in view.
        if (item.get() == current || (item->name() == "yingzi" && item->tag() == current->tag())) continue;
        item->setOpacity(0);
    }
}
