#pragma once

#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>

enum CURRENTSCENE : int32_t {
    SCENE_NONE = 0,
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_COMIC = 3,
    SCENE_MAP = 4,
    SCENE_MASK = 5,
    SCENE_MAKEUP = 6,
    SCENE_DRESS = 7,
    SCENE_SHOW1 = 8,
    SCENE_SHOW2 = 9,
};

// Switches screens behind the loading cover and holds the screen-scale rules.
class TeskScreenManager {
public:
    static TeskScreenManager* getInstance();

    // Records the scene at once; for values other than SCENE_LOGO the new view arrives 1.0 s later.
    void changeScene(CURRENTSCENE scene);
    void changeScene(int32_t scene) { changeScene(static_cast<CURRENTSCENE>(scene)); }
    // Builds the view of the current scene. Called by changeScene only.
    void loadingCallBack();
    CURRENTSCENE getCurrentScene() const { return current_; }

    // Builds a scene's view; the stations register theirs. A value without a view builds nothing.
    using ViewFactory = std::function<engine::Ref<engine::Node>()>;
    static void setViewFactory(CURRENTSCENE scene, ViewFactory factory);

    // Scale rules (W, H: the window size in pixels).
    static float getScreenBigScale(float w, float h);
    static float getScreenSmallScale(float w, float h);
    static float getScreenBigScale680_1024();
    static float getScreenSmallScale680_1024();
    static float getScreenFullScaleX(float w);
    static float getScreenFullScaleY(float h);
    static float getScreenFullScaleX680_1024();
    static float getScreenFullScaleY680_1024();
    static float getScreenNodeScaleX(const engine::Node* node);
    static float getScreenNodeScaleY(const engine::Node* node);
    static bool getScreenNodeVisible(const engine::Node* node);
    // The height of the window's unsafe strip at the top (above the safe area), in whole pixels.
    static int getScreenTopInset();

private:
    void runExtraSteps();
    CURRENTSCENE current_ = SCENE_NONE;
};
