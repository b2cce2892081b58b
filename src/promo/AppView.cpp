/*
 * Lays out the wall from its Studio scenes and fills it as a chain, where a slot whose picture has
 * arrived starts the next one: addXin walks the new list, then addGengDuoCeng and addGengDuoIcon
 * build and fill the hot rows. AppManager owns the lists and pictures, and the wall polls it for
 * both. getHttp has to see the hot list before rows are made, because it sets gengDuoRows. A tap
 * finds its game through the slot's name, which showIcon sets.
 */
#include "promo/AppView.h"

#include "app/PageScroll.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "promo/AppManager.h"
#include "promo/PromoViewParts.h"

#include <cmath>

using namespace engine;

void AppView::onRun()
{
    Size win = Director::get().windowSize();
    int top = TeskScreenManager::getScreenTopInset();
    Ref<Node> bg =
        TeskReaderManager::getNodeFromStudio680_1024("apps/apps_bj_shu.csb", ALIGN_CENTER, SCALE_BIG);
    Ref<Node> page =
        TeskReaderManager::getNodeFromStudio680_1024("apps/apps_shu.csb", ALIGN_TOP_CENTER, SCALE_SMALL);
    Ref<Node> close =
        TeskReaderManager::getNodeFromStudio680_1024("apps/apps_shu_close.csb", ALIGN_LEFT_TOP, SCALE_SMALL);
    closeNode = close.get();
    setUIBgNode(bg.get());
    setUINode(page.get());
    addChild(bg);

    scroll_ = addPageScroll(this, page.get(), {win.width, win.height - static_cast<float>(top)});
    scroll_->scrollToTop();

    // A child of the wall and not of the page, so it stays in place while the page scrolls; the
    // page's own "close" is hidden just below.
    addChild(close, 1);
    close->setPosition(close->position().x, close->position().y - static_cast<float>(top));
    for (const Ref<Node>& c : page->children())
        if (c->name() == "close") c->setVisible(false);

    Node* xin = xinBlock();
    if (xin)
        for (const Ref<Node>& slot : xin->children())
            slot->setVisible(false);
    // The page owns the mark and loading_ only points at it. It stays null when no mark could be
    // made, hence the checks wherever it is used.
    if (Ref<Sprite> mark = promo::makeLoadingMark()) {
        page->addChild(mark, 10);
        loading_ = mark.get();
        if (xin && !xin->children().empty())
            promo::placeOver(mark.get(), xin->children()[0]->childByName("kuang"));
        mark->setVisible(true);
        mark->setOpacity(155);
    }

    // Until a first wall has closed (see onExit), filling starts half a second late, with the mark
    // hidden meanwhile; later walls start at once.
    if (AppManager::getInstance()->getisFirst()) {
        if (loading_) loading_->setVisible(false);
        runAction(Sequence::create({Delay::create(0.5f), Call::create([this] {
                                        if (loading_) loading_->setVisible(true);
                                        startFilling();
                                    })}));
    } else {
        startFilling();
    }
    promo::slideInFromLeft(this);
}

void AppView::startFilling()
{
    AppManager* apps = AppManager::getInstance();
    if (apps->isXin && apps->isHuoBao)
        getHttp();
    else
        promo::pollEveryTenth(this, kWaitActionTag, [this] { getHttp(); });
}

Node* AppView::xinBlock() const
{
    Node* g = findUI("gundong");
    return g ? findIn(g, "xin") : nullptr;
}

Node* AppView::hotRows() const
{
    Node* g = findUI("gundong");
    return g ? findIn(g, "gengduo") : nullptr;
}

void AppView::getHttp()
{
    AppManager* apps = AppManager::getInstance();
    Node* page = getUINode();
    Node* end = findUI("end");
    // Runs once, as soon as the hot list is in, which can be some polls before the filling below,
    // since that waits for both lists. needLayout guards it because the page is moved relative to
    // where it stands, so a second pass would shift it again.
    if (needLayout && apps->isHuoBao && page && end && xinBlock() && hotRows()) {
        needLayout = false;
        Size win = Director::get().windowSize();
        // Rounds up to whole rows: 9 games give (9 + 3) / 4 = 3 rows, and an empty list gives 0.
        gengDuoRows = static_cast<int>((apps->huoBaoList.size() + 3) / 4);
        end->setPosition(end->position().x, hotRows()->position().y + xinBlock()->scaleX() * (-kRowHeight) *
                                                                          static_cast<float>(gengDuoRows));
        if (end->position().y < 0) canScroll = true;
        float e = toLocal(page->toWorld(end->position())).y;
        // Distance from the window's top down to the end marker, plus a margin of 20. With a
        // window 1000 high and the marker at -500, c is 1520 and the page moves up by 520, so that
        // its top stays at the top of the taller content.
        float c = (win.height - e) + 20;
        scroll_->setContentSize({win.width, c});
        page->setPosition(page->position().x, page->position().y + (c - win.height));
        scroll_->scrollToTop();
    }
    if (!isXinDone && apps->isXin && apps->isHuoBao) {
        stopActionByTag(kWaitActionTag);
        addXin();
    }
}

// Fills one new-list slot per call and is called again by showIcon when that slot is done. It ends
// at the last slot or the last record, whichever comes first, and then hands over to the hot rows.
void AppView::addXin()
{
    Node* xin = xinBlock();
    int i = xinIndex;
    const std::vector<APP_TYPE>& list = AppManager::getInstance()->xinList;
    if (xin && i < static_cast<int>(xin->children().size()) && static_cast<int>(list.size()) > i) {
        // Counted before showIcon, which may call addXin again before it returns; counting
        // afterwards would fill the same slot again.
        ++xinIndex;
        showIcon(xin->children()[static_cast<size_t>(i)].get(), {false, i}, true);
        return;
    }
    isXinDone = true;
    float delay = AppManager::getInstance()->getisFirst() ? 0 : 0.33f;
    runAction(Sequence::create({Delay::create(delay), Call::create([this] {
                                    gengDuoCeng = 0;
                                    addGengDuoCeng(0);
                                })}));
}

void AppView::addGengDuoCeng(int row)
{
    // The chain of rows ends here, once the row number reaches gengDuoRows.
    if (row >= gengDuoRows || !hotRows()) return;
    Ref<Node> layer =
        TeskReaderManager::getNodeFromStudio("apps/apps_1ceng_shu.csb", ALIGN_NONE, SCALE_NONE, 768, 1024);
    hotRows()->addChild(layer);
    Node* slots = layer->childByName("gengduo");
    float s = 1;
    if (slots) {
        for (const Ref<Node>& slot : slots->children())
            slot->setVisible(false);
        s = slots->scaleY();
    }
    // addGengDuoIcon finds the row again by this tag, so it has to equal gengDuoCeng.
    layer->setTag(row);
    layer->setPosition(0, s * (-kRowHeight) * static_cast<float>(row));
    gengDuoIndex = 0;
    addGengDuoIcon();
}

void AppView::addGengDuoIcon()
{
    Node* rows = hotRows();
    Node* row = rows ? rows->childByTag(gengDuoCeng) : nullptr;
    Node* slots = row ? row->childByName("gengduo") : nullptr;
    int k = gengDuoIndex;
    // Position in the hot list: row 2, slot 1 shows record 4 * 2 + 1 = 9.
    int d = 4 * gengDuoCeng + k;
    const std::vector<APP_TYPE>& list = AppManager::getInstance()->huoBaoList;
    if (slots && k < static_cast<int>(slots->children().size()) && k < 4 &&
        static_cast<int>(list.size()) > d) {
        ++gengDuoIndex;
        showIcon(slots->children()[static_cast<size_t>(k)].get(), {true, d}, true);
        return;
    }
    // The row is full or the list has run out. With 9 games the third row shows record 8 alone and
    // its other slots stay hidden; the next row number, 3, then ends the chain.
    runAction(Sequence::create({Delay::create(0.08f), Call::create([this] {
                                    ++gengDuoCeng;
                                    addGengDuoCeng(gengDuoCeng);
                                })}));
}

void AppView::addIcon(Node* slot, const APP_TYPE& record, bool quick)
{
    AppManager* apps = AppManager::getInstance();
    // The same switch that moves the filling to the hot rows picks the list to search; a record
    // whose link is not found is ignored.
    int i = promo::indexOfLink(isXinDone ? apps->huoBaoList : apps->xinList, record.app_link);
    if (i >= 0) showIcon(slot, {isXinDone, i}, quick);
}

// Shows the record once its picture is in, otherwise asks for the picture and tries again every
// 0.01 s. The slot stays hidden until then, and the chain goes on only after the picture is set,
// so icons appear in order.
void AppView::showIcon(Node* slot, Pick pick, bool quick)
{
    AppManager* apps = AppManager::getInstance();
    const std::vector<APP_TYPE>& list = pick.hot ? apps->huoBaoList : apps->xinList;
    if (pick.index < 0 || static_cast<size_t>(pick.index) >= list.size()) return;
    const APP_TYPE& record = list[static_cast<size_t>(pick.index)];
    Node* kuang = slot->childByName("kuang");
    slot->setColor({255, 255, 255});
    promo::setLabelText(slot->childByName("name"), record.app_name);
    slot->setName(record.app_name);
    if (!record.icon) {
        if (loading_) {
            loading_->setVisible(true);
            promo::placeOver(loading_, kuang);
        }
        if (pick.hot)
            apps->addPngHttp3(pick.index);
        else
            apps->addPngHttp(pick.index);
        // Retries pass quick as false, so a picture that had to be waited for fades in even when
        // this is not the first wall.
        runAction(Sequence::create(
            {Delay::create(0.01f), Call::create([this, slot, pick] { showIcon(slot, pick, false); })}));
        return;
    }
    Ref<Sprite> picture = promo::addIconSprite(kuang, record.icon.get());
    slot->setVisible(true);
    if (loading_) loading_->setVisible(false);
    bool first = apps->getisFirst();
    // The fade is skipped only on a later wall whose picture was there at the first try.
    if (!(!first && quick)) {
        Node* name = slot->childByName("name");
        for (Node* n : {static_cast<Node*>(picture.get()), name}) {
            if (!n) continue;
            n->setOpacity(0);
            n->runAction(FadeTo::create(0.5f, 255));
        }
    }
    bool badge = false;
    if (!pick.hot) {
        // The badge row wraps at 6: xinBadgeRow 7 uses row 1, which marks the records at indexes
        // 2, 5, 8 and 12, counted from 0.
        for (int v : xinNewTable[apps->xinBadgeRow % 6])
            badge = badge || v == pick.index;
    } else {
        for (int v : apps->Bottom_New)
            badge = badge || v == pick.index;
    }
    if (badge) {
        if (Ref<Sprite> mark = Sprite::create("apps/more_new.png")) {
            Size s = slot->contentSize();
            slot->addChild(mark);
            mark->setPosition(0.95f * s.width, 0.95f * s.height);
        }
    }
    auto next = [this, hot = pick.hot] {
        if (hot)
            addGengDuoIcon();
        else
            addXin();
    };
    if (first)
        runAction(Sequence::create({Delay::create(0.01f), Call::create(next)}));
    else
        next();
}

bool AppView::onTouchBegan(const Touch& touch)
{
    if (!canTouch) return false;
    Node* close = closeNode ? closeNode->childByName("close") : nullptr;
    if (getIsClickNode(close, touch.location)) {
        setClickNode(close);
        return true;
    }
    if (scroll_) scroll_->touchBegan(touch);
    // The wall itself as click node stands for "anywhere but the close button"; the move and end
    // handlers test for it before they scroll or look for a tapped slot.
    setClickNode(this);
    touchStart = touch.location;
    return true;
}

void AppView::onTouchMoved(const Touch& touch)
{
    if (getClickNode() == this && canScroll && scroll_) scroll_->touchMoved(touch);
}

bool AppView::tapSlots(Node* holder, const std::vector<APP_TYPE>& list, Vec2 point)
{
    if (!holder) return false;
    for (const Ref<Node>& slot : holder->children()) {
        // Matches by the name showIcon gave the slot, so the name must stay the record's full
        // app_name.
        if (getIsClickNode(slot.get(), point) && promo::openGameNamed(list, slot->name())) return true;
    }
    return false;
}

void AppView::onTouchEnded(const Touch& touch)
{
    Node* click = getClickNode();
    if (click == this) {
        if (scroll_) scroll_->touchEnded(touch);
        Vec2 p = touch.location;
        // Checked per axis: a move of 15 both ways is still a tap, one of 21 on either axis is a
        // drag.
        if (std::fabs(p.x - touchStart.x) > kTapSlop || std::fabs(p.y - touchStart.y) > kTapSlop) return;
        AppManager* apps = AppManager::getInstance();
        if (tapSlots(xinBlock(), apps->xinList, p)) return;
        if (Node* rows = hotRows())
            for (const Ref<Node>& row : rows->children())
                if (tapSlots(row->childByName("gengduo"), apps->huoBaoList, p)) return;
        return;
    }
    if (click && click->name() == "close") {
        float sx = click->scaleX(), sy = click->scaleY();
        click->runAction(
            Sequence::create({ScaleTo::create(0.1f, sx * 1.1f, sy * 0.7f),
                              ScaleTo::create(0.1f, sx * 0.9f, sy * 1.1f), ScaleTo::create(0.1f, sx, sy)}));
        // No new touch is taken while the wall leaves. The 0.3 s wait lets the button's three 0.1
        // s steps finish before the slide out and removal.
        canTouch = false;
        float w = Director::get().windowSize().width;
        runAction(Sequence::create(
            {Delay::create(0.3f), easeBackIn(MoveTo::create(0.5f, {-w, 0})), RemoveSelf::create()}));
    }
}

std::optional<int32_t> AppView::fixedTouchPriority() const
{
    bool overOther = parent() && (parent()->childByName("app_view") || parent()->childByName("tuichu_view"));
    return overOther ? -11 : -9;
}

void AppView::onEnter()
{
    SUIView::onEnter();
    // Named after the base's onEnter because fixedTouchPriority looks for an "app_view" under the
    // parent and must not find this wall itself.
    setName("app_view");
    TeskSDKManager::hideBanner();
}

void AppView::onExit()
{
    AppManager::getInstance()->setisFirst(false);
    // The new name keeps a wall opened from now on from taking this leaving one for an open wall.
    setName("removed_app_view");
    promo::showBannerUnlessCovered(parent(), true);
    SUIView::onExit();
}
