#pragma once

#include "app/TeskBaseView.h"

#include <cstdint>
#include <string>

// One item of an icon list: its picture (tag 111) centred in a box 1.28 times the picture, and
// what the owning list needs to know about the item. An IconNum of -1 is a clear entry.
class TeskListIconView : public TeskBaseView {
public:
    static constexpr int32_t kPictureTag = 111;
    static constexpr float kBoxFactor = 1.28f;

    static engine::Ref<TeskListIconView> create() { return createView<TeskListIconView>(); }
    const char* typeName() const override { return "TeskListIconView"; }

    virtual void onClick() {}
    virtual int32_t getIconNum() const { return IconNum; }
    virtual void setIconNum(int32_t value) { IconNum = value; }
    virtual int32_t getIconStyle() const { return IconStyle; }
    virtual void setIconStyle(int32_t value) { IconStyle = value; }
    virtual engine::Node* getListView() const { return ListView; }
    virtual void setListView(engine::Node* value) { ListView = value; }
    virtual const std::string& getFileName() const { return FileName; }
    virtual void setFileName(const std::string& value) { FileName = value; }
    virtual const std::string& getIconName() const { return IconName; }
    virtual void setIconName(const std::string& value) { IconName = value; }

    void addFile(const std::string& fileName);
    // Grey while selected, untinted otherwise.
    void onClickEffect(bool selected);

protected:
    // Icons never take touches themselves: the list routes them.
    bool takesTouches() const override { return false; }

private:
    int32_t IconNum = 0;
    int32_t IconStyle = 0;
    engine::Node* ListView = nullptr;
    std::string FileName;
    std::string IconName;
};
