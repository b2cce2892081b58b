#pragma once

#include "app/TeskBaseView.h"

// The cover over every scene change but the logo's; preloads the short effects meanwhile.
class LoadingView : public TeskBaseView {
public:
    static engine::Ref<LoadingView> create() { return createView<LoadingView>(); }
    const char* typeName() const override { return "LoadingView"; }
    void onRun() override;
    void onPreloadMusic();
};
