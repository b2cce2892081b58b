#pragma once

#include "app/TeskBaseView.h"

// The first screen of every run: the maker's logo for half a second, then the home scene.
class LogoView : public TeskBaseView {
public:
    static engine::Ref<LogoView> create() { return createView<LogoView>(); }
    const char* typeName() const override { return "LogoView"; }
    void onRun() override;
};
