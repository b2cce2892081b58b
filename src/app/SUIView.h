#pragma once

#include "app/TeskUIView.h"

// The second popup base; it behaves exactly like TeskUIView.
class SUIView : public TeskUIView {
public:
    const char* typeName() const override { return "SUIView"; }
};
