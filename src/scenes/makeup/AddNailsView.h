#pragma once

#include "app/TeskBaseView.h"

// The base of the scenes that show the client's hands with painted nails (polish, dressing,
// show). Nail n of the layout is "zhijia"/"zhijia<n>"; its painted picture is entry n - 1 of
// TeskData's ZhiJiaList, a capture of the nail's box on the drawing screen whose anchor is the
// nail's centre and whose content size is the nail's size there.
class AddNailsView : public TeskBaseView {
public:
    static constexpr int kFirstNail = 1;
    static constexpr int kLastNail = 10;

    const char* typeName() const override { return "AddNailsView"; }

    // Puts the stored picture of nail 1..10 on its place, centred and stretched to the place.
    // A bare nail leaves the place as the layout drew it.
    void onAddZhiJia(int nail);
    // Every nail, 1 to 10.
    void onAddZhiJia();

private:
    bool reportedBadNail_ = false;
};
