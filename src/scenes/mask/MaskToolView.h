#pragma once

#include "scenes/mask/ToolView.h"

#include <cstdint>

// The eleven hand-care steps, each named after its tool.
enum MASK_STEP : int32_t {
    MASK_STEP_SOAP = 1,
    MASK_STEP_SHOWER = 2,
    MASK_STEP_TOWEL = 3,
    MASK_STEP_NEEDLE = 4,
    MASK_STEP_SCISSORS = 5,
    MASK_STEP_CLIPPER = 6,
    MASK_STEP_FILE = 7,
    MASK_STEP_OIL = 8,
    MASK_STEP_CREAM = 9,
    MASK_STEP_MASSAGE = 10,
    MASK_STEP_PERFUME = 11,
};

class MaskView;

// The hand-care tray and its step machine: only the current step's tool is on the tray; a drag of
// it works on the marks of the whole hand or the close-up, and when a drag ends with the work
// done the next tool slides in. After the perfume the celebration shows once.
class MaskToolView : public ToolView {
public:
    static constexpr int32_t kBladeTag = 1101;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kCrossFadeSeconds = 1.0f;
    static constexpr float kMarkFadeSeconds = 0.5f;
    static constexpr int kSheenStep = 51;

    static engine::Ref<MaskToolView> create() { return createView<MaskToolView>(); }
    MaskToolView();
    const char* typeName() const override { return "MaskToolView"; }

    void onRun() override;
    void onEnter() override;
    void onExit() override;

    void setCurrentStep(MASK_STEP step);
    MASK_STEP getCurrentStep() const { return currentStep; }
    bool getEndShown() const { return endShown; }
    // The tool item of a step ("xishouye" for the soap), or "" for a value that is no step.
    static const char* toolName(int32_t step);

    bool onToolDropBegan(const engine::Touch& touch) override;
    void onToolDropMoved(const engine::Touch& touch) override;
    void onToolDropEnded(const engine::Touch& touch) override;
    void onToolClick(const engine::Touch& touch) override;
    void onDropEndCallBack(const engine::Touch& touch) override;

private:
    bool canPickTool(engine::Node* item) const override;
    // Tools whose slide out was cut short by onStopJumpTool end as the slide would have left them.
    void hideOutgoingTools();
    MaskView* maskView() const;
    engine::Node* wholeHand() const;
    engine::Node* closeUp() const;
    engine::Node* wholeHandPart(const char* name) const;
    engine::Node* closeUpGroup(const char* name) const;

    void crossFadeHands(MASK_STEP step);
    void slideTools(MASK_STEP step);
    void addToolExtras(int32_t step);
    void addGuideHand(const char* group, int32_t position, int32_t move);

    // The working point: the touch moved by fractions of the floating sprite's size on screen.
    engine::Vec2 workingPoint(const engine::Touch& touch, float fx, float fy) const;
    // Returns false when the event added a bubble (the floating soap then stays where it is).
    bool onSoap(const engine::Touch& touch);
    void onShower(const engine::Touch& touch);
    void onTowel(const engine::Touch& touch);
    void onCloseUpMarks(const char* group, engine::Vec2 p, int32_t step);
    void onFile();
    void onCream(const engine::Touch& touch);
    void onMassage(const engine::Touch& touch);

    // The completion test of the dragged tool's step and its consequence.
    void onStepTest(int32_t step);
    void onShowStepEnd();

    MASK_STEP currentStep = MASK_STEP_SOAP;
    int32_t rubCount = 0;
    bool endShown = false;
};
