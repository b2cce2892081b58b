#pragma once

#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

// The state that outlives a single screen: banner flags, the chosen polish, the painted nails,
// the accessories placed on the hands and the installed applications. Memory only: every launch
// starts from the defaults of the constructor. Main thread only.
class TeskData {
public:
    static TeskData* getInstance();
    // For tests: the next getInstance() builds a store with the defaults again.
    static void destroyInstance();

    virtual ~TeskData() = default;

    virtual bool getFirstHome() const { return FirstHome; }
    virtual void setFirstHome(bool value) { FirstHome = value; }
    virtual bool getBannerVisible() const { return BannerVisible; }
    virtual void setBannerVisible(bool value) { BannerVisible = value; }
    virtual int32_t getDrawZhiJiaNum() const { return DrawZhiJiaNum; }
    virtual void setDrawZhiJiaNum(int32_t value) { DrawZhiJiaNum = value; }
    virtual bool getBannerSuccess() const { return BannerSuccess; }
    virtual void setBannerSuccess(bool value) { BannerSuccess = value; }
    virtual bool getBannerClose() const { return BannerClose; }
    virtual void setBannerClose(bool value) { BannerClose = value; }
    virtual bool getBannerCloseTime() const { return BannerCloseTime; }
    virtual void setBannerCloseTime(bool value) { BannerCloseTime = value; }
    virtual std::vector<std::string> getAppList() const { return AppList; }
    virtual void setAppList(const std::vector<std::string>& list);

    // Takes every ring (every gem) off: eight (ten) zeros.
    void onClearJieZhi();
    void onClearZuanShi();

    // Splits at every occurrence of the separator (byte-wise). Empty pieces between and before
    // separators are kept; an empty last piece is dropped. An empty separator gives the whole text
    // as one piece (nothing for an empty text), since it would otherwise match without advancing.
    static std::vector<std::string> getStringVector(const std::string& text, const std::string& separator);

    // The accessories placed on the hands, under their English names: the same lists as the
    // fields below.
    std::vector<int32_t>& bracelets() { return ShouShiList; }
    std::vector<int32_t>& tattoos() { return WenShenList; }
    std::vector<int32_t>& rings() { return JieZhiList; }
    std::vector<int32_t>& gems() { return ZuanShiList; }
    const std::vector<int32_t>& bracelets() const { return ShouShiList; }
    const std::vector<int32_t>& tattoos() const { return WenShenList; }
    const std::vector<int32_t>& rings() const { return JieZhiList; }
    const std::vector<int32_t>& gems() const { return ZuanShiList; }
    void clearRings() { onClearJieZhi(); }
    void clearGems() { onClearZuanShi(); }

    // Index = nail number - 1 (zhijia: nail); an empty entry is a bare nail.
    std::vector<engine::Ref<engine::Node>> ZhiJiaList;
    // The accessory lists (the dressing scene writes them, the show scene draws them). Index =
    // place number - 1 (the place's tag in the layout); 0 is nothing placed, otherwise the
    // accessory number from 1.
    std::vector<int32_t> ShouShiList; // shoushi, hand jewellery: the bracelet on each wrist
    std::vector<int32_t> WenShenList; // wenshen: the tattoo on the back of each hand
    std::vector<int32_t> JieZhiList;  // jiezhi: the ring on each finger, thumbs excepted
    std::vector<int32_t> ZuanShiList; // zuanshi, diamond: the gem on each nail

    static constexpr size_t kNailCount = 10;
    static constexpr size_t kShouShiCount = 2;
    static constexpr size_t kWenShenCount = 2;
    static constexpr size_t kJieZhiCount = 8;
    static constexpr size_t kZuanShiCount = 10;

protected:
    TeskData();

private:
    bool FirstHome = false;
    bool BannerVisible = false;
    int32_t DrawZhiJiaNum = 1;
    bool BannerSuccess = false;
    bool BannerClose = false;
    bool BannerCloseTime = true;
    std::vector<std::string> AppList;
};
