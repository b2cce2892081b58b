#pragma once

#include "scenes/makeup/TeskListIconView.h"

// An icon of the polish list: a colour or pattern chooses what the brush paints next; the two
// clear icons wipe the open nail's polish (style 1) or patterns (style 2).
class MakeUpListIconView : public TeskListIconView {
public:
    static constexpr int32_t kClearPolish = 1;
    static constexpr int32_t kClearPatterns = 2;

    static engine::Ref<MakeUpListIconView> create() { return createView<MakeUpListIconView>(); }
    const char* typeName() const override { return "MakeUpListIconView"; }

    void onClick() override;

private:
    void clearCanvases(const char* thumbFile, const char* thumbSprite, const char* fingerFile,
                       const char* fingerSprite);
};
