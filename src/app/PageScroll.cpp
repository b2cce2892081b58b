/*
 * Puts a page inside a new vertical scroller and hangs that scroller on a view.
 */
#include "app/PageScroll.h"

using namespace engine;

ScrollView* addPageScroll(Node* view, Node* page, Size viewSize)
{
    Ref<ScrollView> scroll = ScrollView::create(viewSize);
    scroll->setDirection(ScrollView::Direction::Vertical);
    scroll->setBounceable(false);
    scroll->setAnchorPoint({0, 0});
    // The position is in the view's coordinates, so the window's origin is converted first; a view
    // placed away from the corner would otherwise shift the scroller with it.
    scroll->setPosition(view->toLocal({0, 0}));
    scroll->setName("scroll_view");
    view->addChild(scroll);
    scroll->container()->addChild(page);
    return scroll.get();
}
