/*
 * Paints one nail in close-up and stores the result as a picture. A touch on the brush starts a
 * stroke: the item chosen in TeskData decides which canvas is painted and which picture is copied
 * onto it, and later moves go both to the stroke engine and to the floating brush. Choosing
 * another shape starts the nail afresh. Confirming captures the nail's parts into a render target,
 * stores it, and hands it to the parent scene after two short delays. The nail number has to be
 * set before the view enters the scene, because entering shows the group that belongs to it.
 */
#include "scenes/makeup/MakeUpDrawView.h"

#include "app/TeskData.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "paint/TeskDrawManager.h"
#include "scenes/makeup/AddNailsView.h"
#include "scenes/makeup/MakeUpListView.h"
#include "scenes/makeup/NailFiles.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {
constexpr Color3 kSelectedTint{128, 128, 128};
constexpr float kCloseStepSeconds = 0.2f;
} // namespace

void MakeUpDrawView::setZhiJiaNum(int32_t value)
{
    // ZhiJiaNum - 1 indexes ZhiJiaList in onSave, so a number outside the range must not get
    // through. A refused number leaves the previous one in place, and only the first refusal is
    // logged.
    if (value < AddNailsView::kFirstNail || value > AddNailsView::kLastNail) {
        if (!reportedBadNail_) log::warn("Nails", "MakeUpDrawView: no nail %d (nails are 1 to 10)", value);
        reportedBadNail_ = true;
        return;
    }
    ZhiJiaNum = value;
}

void MakeUpDrawView::onRun()
{
    onAddGrayLayer();
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("makeup_draw.csb", ALIGN_RIGHT_BOTTOM, SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui.get());
    if (Ref<MakeUpListView> list = MakeUpListView::create()) addChild(list.get());
    if (Node* sure = findUI("sure")) {
        sure->runAction(RepeatForever::create(Sequence::create({
            ScaleTo::create(0.5f, 1.1f),
            ScaleTo::create(0.5f, 1.0f),
        })));
    }
    // Item 16 lies above the last pattern (12), so until the player picks something the brush
    // paints polish on the plain canvas.
    TeskData::getInstance()->setDrawZhiJiaNum(kFirstItem);
}

void MakeUpDrawView::onEnter()
{
    TeskDropView::onEnter();
    // Setting the type changes nothing on screen; onSeleteZhiJia applies it. It also resets the
    // canvases, so each entry into the scene starts with shape 3 and no paint.
    setZhiJiaType(3);
    onSeleteZhiJia();
}

Node* MakeUpDrawView::group() const { return findUI(nailfiles::groupName(ZhiJiaNum)); }

Node* MakeUpDrawView::getSeleteZhiJia() const
{
    // The shape buttons go by the same names, zhijia1 to zhijia3, so the search has to stay inside
    // the nail's group.
    return findIn(group(), "zhijia" + std::to_string(ZhiJiaType));
}

void MakeUpDrawView::resetCanvas(const std::string& sprite, const std::string& file)
{
    // The texture is fetched after the clear, so the sprite gets what the cache holds for the file
    // from then on.
    TeskDrawManager::getInstance()->onClearDrawImage(file);
    if (auto* canvas = dynamic_cast<Sprite*>(findIn(group(), sprite))) {
        if (Ref<Texture> texture = TextureCache::get().load(file)) canvas->setTexture(texture);
    }
}

// Brings the screen in line with ZhiJiaNum and ZhiJiaType: button tints, the thumb or finger
// group, and the one visible shape.
void MakeUpDrawView::onSeleteZhiJia()
{
    for (int k = 1; k <= 3; ++k) {
        if (Node* button = findUI("zhijia" + std::to_string(k)))
            button->setColor(k == ZhiJiaType ? kSelectedTint : Color3::white());
    }
    const bool thumb = nailfiles::isThumb(ZhiJiaNum);
    Node* shown = group();
    if (Node* other = findUI(thumb ? "zhijia" : "muzhijia")) other->setVisible(false);
    if (!shown) return;
    shown->setVisible(true);
    for (int k = 1; k <= 3; ++k) {
        if (Node* shape = findIn(shown, "zhijia" + std::to_string(k))) shape->setVisible(false);
    }
    if (Node* shape = getSeleteZhiJia()) shape->setVisible(true);
    // A stroke's source picture depends on the shape, so paint laid for the old shape would not
    // match the new one. Both layers, polish and pattern, start over.
    resetCanvas(nailfiles::plainCanvasSprite(ZhiJiaNum), nailfiles::plainCanvasFile(ZhiJiaNum));
    resetCanvas(nailfiles::patternCanvasSprite(ZhiJiaNum), nailfiles::patternCanvasFile(ZhiJiaNum));
}

Vec2 MakeUpDrawView::paintPoint(Vec2 finger) const
{
    const Node* brush = getDropingView();
    if (!brush) return finger;
    const Size s = brush->contentSize();
    // The finger is taken as the middle of the brush, and y grows upwards. A brush of 100 by 200
    // at scale 1 with the finger at (300, 400) paints at (250, 500).
    return {finger.x - 0.5f * s.width * brush->scaleX(), finger.y + 0.5f * s.height * brush->scaleY()};
}

bool MakeUpDrawView::onTouchBegan(const Touch& touch)
{
    setClickNode(nullptr);
    // Once saved, a touch is taken but selects nothing, so a second tap on "sure" cannot capture
    // again or schedule another close.
    if (isSaved) return true;
    Node* brush = findUI("shuazi");
    // The brush is tested before the buttons, so it wins where it lies over one of them.
    if (getIsClickNode(brush, touch.location)) {
        startStroke(touch);
        return true;
    }
    for (const char* name : {"sure", "zhijia1", "zhijia2", "zhijia3"}) {
        Node* button = findUI(name);
        if (getIsClickNode(button, touch.location)) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void MakeUpDrawView::startStroke(const Touch& touch)
{
    setDropNode(findUI("shuazi"));
    // Comes before onDrawBegan below: paintPoint measures the floating brush and would fall back
    // to the bare finger position without it.
    onDropBegin(touch, "", false);
    const int32_t item = TeskData::getInstance()->getDrawZhiJiaNum();
    const std::string sprite = nailfiles::isPattern(item) ? nailfiles::patternCanvasSprite(ZhiJiaNum)
                                                          : nailfiles::plainCanvasSprite(ZhiJiaNum);
    auto* canvas = dynamic_cast<Sprite*>(findIn(group(), sprite));
    TeskDrawManager* paint = TeskDrawManager::getInstance();
    // The source follows nail, shape and item. With item 16 and shape 3, a finger copies from
    // 4-1/B3_0016_1.png and a thumb from 4-1/A_0048_1.png, since 16 + 32 = 48.
    paint->onAddDrawImage(canvas, nailfiles::canvasFile(ZhiJiaNum, item),
                          nailfiles::sourceFile(ZhiJiaNum, ZhiJiaType, item), DRAW_COPY, kBrushRadius, true);
    paint->onDrawBegan(paintPoint(touch.location));
}

void MakeUpDrawView::onTouchMoved(const Touch& touch)
{
    Node* dropped = getDropNode();
    if (dropped && dropped->name() == "shuazi")
        TeskDrawManager::getInstance()->onDrawMoved(paintPoint(touch.location));
    if (getDropNode()) onDropMove(touch);
}

void MakeUpDrawView::onTouchEnded(const Touch& touch)
{
    if (Node* dropped = getDropNode()) {
        if (dropped->name() == "shuazi") TeskDrawManager::getInstance()->onDrawEnd();
        onDropEnd(touch);
    }
    Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    const std::string& name = clicked->name();
    if (name == "zhijia1" || name == "zhijia2" || name == "zhijia3") {
        const int32_t k = name.back() - '0';
        // Tapping the shape already chosen keeps the paint; going on would wipe it.
        if (k != ZhiJiaType) {
            setZhiJiaType(k);
            onSeleteZhiJia();
        }
    } else if (name == "sure") {
        onSave();
        const int32_t nail = ZhiJiaNum;
        // After 0.2 s the capture is detached from this view, where onSave had added it; the
        // reference in ZhiJiaList keeps it alive. After another 0.2 s the view closes. This also
        // runs when the capture failed.
        runAction(Sequence::create({
            Delay::create(kCloseStepSeconds),
            Call::create([nail] {
                const auto& list = TeskData::getInstance()->ZhiJiaList;
                const size_t i = static_cast<size_t>(nail - 1);
                if (i < list.size() && list[i]) list[i]->removeFromParent();
            }),
            Delay::create(kCloseStepSeconds),
            Call::create([this] { onClose(); }),
        }));
    }
}

void MakeUpDrawView::onClose()
{
    // Removal may drop the last other reference while this method is still running. The parent is
    // asked first, because the link to it is gone after removal.
    Ref<Node> keep(this);
    if (auto* scene = dynamic_cast<AddNailsView*>(parent())) scene->onAddZhiJia(ZhiJiaNum);
    removeFromParent();
}

void MakeUpDrawView::onDropEndCallBack(const Touch&) { onRemoveDropView(DROP_NODE_SHOW, true); }

void MakeUpDrawView::onSave()
{
    isSaved = true;
    const Size win = Director::get().windowSize();
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);
    Node* shape = getSeleteZhiJia();
    Node* nailGroup = group();
    if (!shape || !nailGroup) {
        log::warn("Nails", "MakeUpDrawView: nail %d could not be captured", ZhiJiaNum);
        return;
    }
    // The position is given in the parent's space, so the parent converts it to window
    // coordinates.
    const Vec2 centre = shape->parent()->toWorld(shape->position());
    const Size s = shape->contentSize();
    const Size onScreen{s.width * TeskScreenManager::getScreenNodeScaleX(shape),
                        s.height * TeskScreenManager::getScreenNodeScaleY(shape)};
    const PixelBox box = nailBox(centre, onScreen, W, H);
    Ref<RenderTarget> target = RenderTarget::create(box.x1 - box.x0, box.y1 - box.y0);
    if (!target) {
        log::warn("Nails", "MakeUpDrawView: nail %d could not be captured", ZhiJiaNum);
        return;
    }
    // Each part is drawn where it is on screen, shifted by whole pixels to the box, so the capture
    // holds the same pixels a capture of the whole window would hold there, at any window size
    // (the layout's scale included).
    const Affine toBox{1, 0, 0, 1, -static_cast<float>(box.x0), -static_cast<float>(box.y0)};
    // The group's transform applies first, then the shift: with box.x0 = 300, a pixel at window x
    // 310 lands at 10 in the target.
    const Affine groupWorld = toBox * nailGroup->worldTransform();
    const bool thumb = nailfiles::isThumb(ZhiJiaNum);
    // Drawn in this order, so the patterns come over the polish and "lianpian" over both. A part
    // the layout lacks is skipped.
    Node* parts[] = {shape, findIn(nailGroup, thumb ? "muzhi" : "zhitou"),
                     findIn(nailGroup, thumb ? "muzhi_huawen" : "zhitou_huawen"),
                     findIn(nailGroup, "lianpian")};
    target->begin();
    if (Renderer* renderer = Renderer::current()) {
        for (Node* part : parts) {
            if (part) part->visit(*renderer, groupWorld);
        }
    }
    target->end();
    // Keeps the anchor on the nail's centre even when the window cuts the box. A nail 76 wide
    // centred at x = 20 gives a box from 0 to 60, so the anchor is 20 / 60, a third instead of a
    // half.
    target->setAnchorPoint({(centre.x - static_cast<float>(box.x0)) / static_cast<float>(box.x1 - box.x0),
                            (centre.y - static_cast<float>(box.y0)) / static_cast<float>(box.y1 - box.y0)});
    // The nail's size without the rim: AddNailsView divides the place's size by it to find the
    // scale.
    target->setContentSize(onScreen);
    addChild(target.get());
    // Parked a whole window to the left and below, out of sight until the delayed call detaches
    // it.
    target->setPosition(-static_cast<float>(W), -static_cast<float>(H));
    std::vector<Ref<Node>>& list = TeskData::getInstance()->ZhiJiaList;
    // Makes room for every nail before indexing. Entries not painted yet stay null, which
    // onAddZhiJia skips; painting a nail again replaces its earlier picture.
    if (list.size() < TeskData::kNailCount) list.resize(TeskData::kNailCount);
    list[static_cast<size_t>(ZhiJiaNum - 1)] = target;
}

MakeUpDrawView::PixelBox MakeUpDrawView::nailBox(Vec2 centre, Size onScreen, int W, int H)
{
    // Only the nail's box is ever shown (AddNailsView), but the linear filter at its edge reads a
    // pixel beyond it: the rim keeps those pixels in the picture. The window cuts the box as it
    // cut a capture of the whole window.
    constexpr int kRim = 2;
    // Rounds outwards, then adds the rim: a centre at 100.5 and a width of 50 span 75.5 to 125.5,
    // which becomes 73 to 128.
    PixelBox box;
    box.x0 = std::max(0, static_cast<int>(std::floor(centre.x - onScreen.width * 0.5f)) - kRim);
    box.y0 = std::max(0, static_cast<int>(std::floor(centre.y - onScreen.height * 0.5f)) - kRim);
    box.x1 = std::min(W, static_cast<int>(std::ceil(centre.x + onScreen.width * 0.5f)) + kRim);
    box.y1 = std::min(H, static_cast<int>(std::ceil(centre.y + onScreen.height * 0.5f)) + kRim);
    // A nail off the window still gets a picture (an empty one) to keep its place in the store.
    if (box.x1 <= box.x0) box = {0, box.y0, 1, box.y1};
    // With a window 1024 high, a nail 100 high centred at y = 1200 gives 1148 to 1024, an inverted
    // range, which becomes 0 to 1.
    if (box.y1 <= box.y0) box = {box.x0, 0, box.x1, 1};
    return box;
}
