#include "scenes/makeup/AddNailsView.h"

#include "app/TeskData.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"

#include <string>

using namespace engine;

void AddNailsView::onAddZhiJia(int nail)
{
    std::vector<Ref<Node>>& nails = TeskData::getInstance()->ZhiJiaList;
    if (nail < kFirstNail || nail > kLastNail || static_cast<size_t>(nail) > nails.size()) {
        if (!reportedBadNail_) log::warn("Nails", "%s: no nail %d (nails are 1 to 10)", typeName(), nail);
        reportedBadNail_ = true;
        return;
    }
    Ref<Node> painted = nails[static_cast<size_t>(nail - 1)];
    Node* place = findIn(findUI("zhijia"), "zhijia" + std::to_string(nail));
    if (!painted || !place) return;
    // A picture can sit on one place at a time; take it off wherever it still is.
    painted->removeFromParent();
    place->removeAllChildren();
    place->addChild(painted.get());
    // Only the nail's own box of the capture is drawn, not the rim kept around it for the filter.
    if (auto* capture = dynamic_cast<RenderTarget*>(painted.get())) capture->setDrawsAnchorBoxOnly(true);
    Size spot = place->contentSize(), pic = painted->contentSize();
    painted->setPosition(spot.width * 0.5f, spot.height * 0.5f);
    if (pic.width > 0 && pic.height > 0) painted->setScale(spot.width / pic.width, spot.height / pic.height);
}

void AddNailsView::onAddZhiJia()
{
    for (int nail = kFirstNail; nail <= kLastNail; ++nail)
        onAddZhiJia(nail);
}
