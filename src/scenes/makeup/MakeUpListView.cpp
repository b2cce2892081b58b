/*
 * Builds the vertical list of polish and pattern icons for the drawing view. polishListEntries
 * fixes the order, and onAddList turns each entry into an icon. onRun loads the layout and sets it
 * as the UI node before the icons are added.
 */
#include "scenes/makeup/MakeUpListView.h"

#include "app/TeskReaderManager.h"
#include "scenes/makeup/MakeUpListIconView.h"
#include "scenes/makeup/NailFiles.h"

using namespace engine;

namespace {

struct IconEntry {
    int32_t num;
    int32_t style;
};

// Clear polish, polish 13..30, clear patterns, patterns 1..12.
std::vector<IconEntry> polishListEntries()
{
    std::vector<IconEntry> entries;
    // Number -1 marks a clear icon, and the style says what it clears. The numbered entries repeat
    // the style of their section.
    entries.push_back({-1, MakeUpListIconView::kClearPolish});
    for (int32_t n = nailfiles::kFirstPolish; n <= nailfiles::kLastPolish; ++n)
        entries.push_back({n, MakeUpListIconView::kClearPolish});
    entries.push_back({-1, MakeUpListIconView::kClearPatterns});
    for (int32_t n = nailfiles::kFirstPattern; n <= nailfiles::kLastPattern; ++n)
        entries.push_back({n, MakeUpListIconView::kClearPatterns});
    return entries;
}

} // namespace

void MakeUpListView::onRun()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("makeup_list.csb", ALIGN_RIGHT_BOTTOM, SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui.get());
    onAddList();
}

void MakeUpListView::onAddList()
{
    std::vector<Ref<TeskListIconView>> icons;
    for (const IconEntry& e : polishListEntries()) {
        Ref<MakeUpListIconView> icon = MakeUpListIconView::create();
        icon->setIconNum(e.num);
        icon->setIconStyle(e.style);
        // The icon needs this link later: a clear icon finds the drawing view through the list's
        // parent.
        icon->setListView(this);
        // Only numbered icons get a name, one for patterns and one for polish; the clear icons are
        // left without.
        if (e.num >= 0)
            icon->setIconName(nailfiles::isPattern(e.num) ? "list_makeup_huawen" : "list_makeup_zhijiayou");
        icon->addFile(e.num < 0 ? "common/clear.png" : nailfiles::iconFile(e.num));
        icons.push_back(icon);
    }
    // Called once with the complete set, so the order of the entries is the order handed to the
    // list.
    addIconView(icons, LIST_VERTICAL);
    onListVisible(true);
    onRunEndSlideStart();
}
