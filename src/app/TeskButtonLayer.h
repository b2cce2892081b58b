#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class ImageButton;
class Menu;
} // namespace engine

// The global button bar: a folding menu in the upper-left corner, the pulsing next button in the
// upper-right corner, and the token that allows one full-screen advert per 30 s.
class TeskButtonLayer : public engine::Layer {
public:
    static TeskButtonLayer* getInstance();
    static void destroyInstance();
    const char* typeName() const override { return "TeskButtonLayer"; }

    void onRun();
    void changeScene();
    void onSetOn();
    void onSetOff();
    void onHome();
    void onMusicOff();
    void onMusicOn();
    void onNext();
    void onSave();
    void onCommon();
    void onMap();
    bool getCanBeShowFull();

    // Read by tests and the scripted runs.
    engine::ImageButton* button(const std::string& name) const;
    engine::Node* moreGamesButton() const { return moreGames_; }

private:
    void placeButtons();
    void moveButton(engine::Node* button, engine::Vec2 to, bool folding);
    engine::Vec2 slot(int k) const;
    bool mapShown() const;

    engine::Menu* mainMenu_ = nullptr;
    engine::Menu* nextMenu_ = nullptr;
    engine::ImageButton* setOn_ = nullptr;
    engine::ImageButton* setOff_ = nullptr;
    engine::ImageButton* home_ = nullptr;
    engine::ImageButton* musicOn_ = nullptr;
    engine::ImageButton* musicOff_ = nullptr;
    engine::ImageButton* save_ = nullptr;
    engine::ImageButton* common_ = nullptr;
    engine::ImageButton* map_ = nullptr;
    engine::ImageButton* next_ = nullptr;
    engine::Node* moreGames_ = nullptr;
    engine::Node* tokenNode_ = nullptr;
    float margin_ = 10.0f;
    bool canShowFull_ = true;
    float slotHeight_ = 0;
    float homeOffset_ = 0;
};
