#pragma once

#include "app/TeskBaseView.h"

// The topmost layer: popups that sit above everything are added to it as plain children.
class TeskUiLayer : public TeskBaseView {
public:
    static TeskUiLayer* getInstance();
    static void destroyInstance();
    const char* typeName() const override { return "TeskUiLayer"; }
};
