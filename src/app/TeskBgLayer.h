#pragma once

#include "engine/scene/Layer.h"

#include <functional>

// The lowest layer: screens put their background layouts here. It also owns the back key,
// which opens the exit dialog.
class TeskBgLayer : public engine::Layer {
public:
    static TeskBgLayer* getInstance();
    static void destroyInstance();
    const char* typeName() const override { return "TeskBgLayer"; }

    void onEnter() override;
    virtual void onKeyReleased(int keyCode);
};
