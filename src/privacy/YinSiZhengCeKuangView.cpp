/*
 * Builds the policy page in two stages: onRun places the background, close bar and top strip at
 * once, and addNeiRong adds the scrolling text when the manager has it. closeNode and topStrip_
 * must be set before either helper runs, since both place things by them. A touch belongs either
 * to the close button or to the scroll area, decided when it begins. The banner is hidden on
 * entering and shown again on leaving.
 */
#include "privacy/YinSiZhengCeKuangView.h"

#include "app/LoadingMark.h"
#include "app/PageScroll.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "privacy/YinSiZhengCeManager.h"

#include <algorithm>

using namespace engine;

namespace {

const char* kPage = "yinsizhengcekuang/yinsizhengcekuang_shu.csb";

} // namespace

void YinSiZhengCeKuangView::onRun()
{
    topStrip_ = TeskScreenManager::getScreenTopInset();
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio680_1024(
        "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb", ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg.get());
    addChild(bg);
    Ref<Node> close = TeskReaderManager::getNodeFromStudio680_1024(
        "yinsizhengcekuang/yinsizhengcekuang_shu_close.csb", ALIGN_TOP_CENTER, SCALE_WIDTH);
    closeNode = close.get();
    addChild(close, 1);
    addBuJu();
    if (YinSiZhengCeManager::getInstance()->getYinSiNeiRong().empty()) {
        if (Ref<Sprite> mark = LoadingMark::create()) {
            Size win = Director::get().windowSize();
            addChild(mark, 2, "video_loading");
            mark->setScale(TeskScreenManager::getScreenSmallScale(768, 1024));
            mark->setPosition(win.width * 0.5f, win.height * 0.5f);
        }
    }
    addNeiRong();
}

void YinSiZhengCeKuangView::addBuJu()
{
    Size win = Director::get().windowSize();
    // y grows upward, so subtracting the strip's height moves the bar down below it.
    closeNode->setPosition(closeNode->position().x, closeNode->position().y - static_cast<float>(topStrip_));
    Ref<Sprite> strip = Sprite::create("hei.png");
    if (!strip) return;
    addChild(strip, 1);
    strip->setAnchorPoint({0.5f, 1});
    strip->setPosition(win.width * 0.5f, win.height);
    Size pic = strip->contentSize();
    if (pic.width > 0 && pic.height > 0)
        strip->setScale(win.width / pic.width, static_cast<float>(topStrip_) / pic.height);
}

void YinSiZhengCeKuangView::addNeiRong()
{
    std::string text = YinSiZhengCeManager::getInstance()->getYinSiNeiRong();
    if (text.empty()) {
        YinSiZhengCeManager::getInstance()->addYinSiHttp();
        // Each run without text schedules the next, so the layout below waits for the first
        // non-empty answer.
        runAction(Sequence::create({Delay::create(kRetryInterval), Call::create([this] { addNeiRong(); })}));
        return;
    }
    removeChildByName("video_loading");
    Size win = Director::get().windowSize();
    Ref<Node> page = TeskReaderManager::getNodeFromStudio680_1024(kPage, ALIGN_TOP_CENTER, SCALE_SMALL);
    setUINode(page.get());
    float h = 0;
    if (auto* info = dynamic_cast<Label*>(findUI("info"))) {
        info->setWidth(640);
        info->setAutoSize(false);
        info->setText(linesToShow(text));
        h = info->renderedHeight();
        info->setContentSize({640, h + 50});
    }
    float bar = 0;
    if (Node* tiao = findIn(closeNode, "tiao")) bar = tiao->contentSize().height * closeNode->scaleY();
    // Both heights are cut to whole pixels before subtracting: a window 1024 high, a strip of 44
    // and a bar of 88.5 give 980 - 88 = 892.
    float viewHeight = static_cast<float>(static_cast<int>(win.height - static_cast<float>(topStrip_)) -
                                          static_cast<int>(bar));
    scroll_ = addPageScroll(this, page.get(), {win.width, viewHeight});
    // The content is the text plus 50 spare units, scaled, with a quarter of the window's height
    // added. With h 1950, scale 1 and a window 1024 high, c is 2256. The page was placed for the
    // window's height, so it moves up by 2256 - 1024 = 1232 to keep its top at the top of the
    // content.
    float c = (h + 50) * page->scaleX() + win.height * 0.25f;
    scroll_->setContentSize({win.width, c});
    page->setPosition(page->position().x, page->position().y + (c - win.height));
    scroll_->scrollToTop();
}

std::string YinSiZhengCeKuangView::linesToShow(const std::string& text)
{
    // Each line is a row of the page: a policy of line breaks would ask for a page tens of
    // thousands of rows tall.
    size_t end = 0, lines = 0;
    while (lines < kMaxLines && end < text.size()) {
        size_t newline = text.find('\n', end);
        end = newline == std::string::npos ? text.size() : newline + 1;
        ++lines;
    }
    if (end >= text.size()) return text;
    // A last line without a newline has to be added separately: 2001 such lines leave no newline
    // in the rest, giving 2000 + 0 + 1.
    size_t total = lines + static_cast<size_t>(
                               std::count(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\n'));
    if (text.back() != '\n') ++total;
    log::warn("YinSi", "the policy has %zu lines; the page shows its first %zu", total, kMaxLines);
    return text.substr(0, end) + "…\n";
}

bool YinSiZhengCeKuangView::onTouchBegan(const Touch& touch)
{
    // Drops the choice of an earlier touch, which would otherwise make this one close the page
    // instead of scrolling.
    setClickNode(nullptr);
    Node* close = findIn(closeNode, "close");
    if (getIsClickNode(close, touch.location)) {
        setClickNode(close);
    } else if (scroll_) {
        scroll_->touchBegan(touch);
    }
    return true;
}

void YinSiZhengCeKuangView::onTouchMoved(const Touch& touch)
{
    if (!getClickNode() && scroll_) scroll_->touchMoved(touch);
}

void YinSiZhengCeKuangView::onTouchEnded(const Touch& touch)
{
    if (getClickNode()) {
        // The page closes wherever the touch is lifted, as only its start was tested. The return
        // matters because removal may destroy this view.
        removeFromParent();
        return;
    }
    if (scroll_) scroll_->touchEnded(touch);
}

// With no current scene, or on the logo scene, onEnter and onExit leave the banner as it is.
bool YinSiZhengCeKuangView::handlesBanner()
{
    CURRENTSCENE s = TeskScreenManager::getInstance()->getCurrentScene();
    return s != SCENE_NONE && s != SCENE_LOGO;
}

void YinSiZhengCeKuangView::onEnter()
{
    TeskUIView::onEnter();
    if (handlesBanner()) TeskSDKManager::hideBanner();
}

void YinSiZhengCeKuangView::onExit()
{
    if (handlesBanner()) TeskSDKManager::showBanner();
    TeskUIView::onExit();
}
