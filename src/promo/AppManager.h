#pragma once

#include "promo/APP_TYPE.h"
#include "promo/Backoff.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
struct HttpResponse;
}

// The client of the promotion server: three lists of the maker's other games, without the games
// already installed, and their icon pictures, downloaded once into memory. The views only read
// the lists and ask for icons; they never see JSON.
//
// Failed requests are tried again after a growing wait (see promo::Backoff), per list and per
// icon; an icon that fails kMaxIconTries times, or whose bytes are no picture, gets a neutral
// placeholder picture so the views never wait on it for ever.
//
// Icons are decoded to the size the slots draw them at, one picture per address however many
// records (of one list or several) show it, and all of them together within kIconBudgetBytes.
class AppManager {
public:
    static constexpr const char* kSelfPackage = "com.oxbirch.glimmerparlour.tavrin";
    static constexpr const char* kTuiChuTag = "http_tuichu_app";
    static constexpr const char* kXinTag = "http_xin_app";
    static constexpr const char* kHuoBaoTag = "http_huobao_app";
    static constexpr int kMaxIconTries = 5;
    // The slots an icon is drawn in, in pixels of their 680 x 1024 designs: the frames of the wall,
    // the exit dialog and the you-may-like popup (fitted to the window's smaller scale), and the
    // bubbles of the more-games cluster (fitted to its width). An icon is decoded to the larger.
    static constexpr int kFrameDesignSide = 130;
    static constexpr int kBubbleDesignSide = 110;
    // All the icons of a run together keep at most this many bytes of pixels; past it an icon gets
    // the placeholder.
    static constexpr size_t kIconBudgetBytes = 32u << 20;
    static constexpr int kNoBadIndex = 666;

    static AppManager* getInstance();
    // Tests: the next getInstance() starts a fresh run; answers for the old one are dropped.
    static void destroyInstance();

    void addXinAppHttp();
    void addHuoBaoAppHttp();
    void addTuiChuAppHttp();
    void onResponseCallback(const engine::HttpResponse& response);

    // The icon of entry `index` of the new, exit or hot list.
    void addPngHttp(int index);
    void addPngHttp2(int index);
    void addPngHttp3(int index);
    void onResponseCallbackApp(const engine::HttpResponse& response);

    static bool ishadValueFromVector(const std::vector<std::string>& list, const std::string& value);
    // Sorts Bottom_New; the index of an entry too close to its neighbour, or kNoBadIndex.
    int getNotGoodIndex();

    virtual bool getisFirst() const { return isFirst; }
    virtual void setisFirst(bool first) { isFirst = first; }
    virtual ~AppManager() = default;

    // The picture an icon gets when it cannot be had; shared by every such record.
    static engine::Ref<engine::Image> placeholderIcon();
    // The largest side, in window pixels, at which any slot draws an icon.
    static int iconSide();
    // Bytes of pixels held by the downloaded icons so far.
    size_t iconBytes() const { return iconBytes_; }

    // Read by the views; written only here (isFirst by the app wall through setisFirst).
    bool isTuiChu = false, isXin = false, isHuoBao = false;
    int32_t xinBadgeRow = 0;
    int32_t Bottom_New[6] = {1, 6, 10, 20, 30, 40};
    std::vector<APP_TYPE> tuiChuList, xinList, huoBaoList;
    bool self_type = true;
    std::vector<std::string> pngRequestTags;
    std::vector<std::string> appRequestTags;

    struct ListKind; // one of the three lists: its tag, path and names

    // Requests sent so far in this run, for tests and logs.
    int listRequestsSent() const { return listRequestsSent_; }
    int iconRequestsSent() const { return iconRequestsSent_; }
    int listAnswers() const { return listAnswers_; }

private:
    AppManager();

    static const ListKind* kindOfTag(const std::string& tag);
    void requestList(const ListKind& kind);
    void takeInList(const ListKind& kind, const engine::HttpResponse& response);
    void onListFailed(const ListKind& kind, const engine::HttpResponse& response);
    void drawBadgeIndexes();
    void startPollerIfReady();
    void pollIcons();
    // True when every record of the three lists has its picture or the placeholder.
    bool everyIconIn() const;
    // A failed try of this picture address is waiting out its backoff.
    bool iconWaiting(const std::string& url) const;
    void requestIcon(std::vector<APP_TYPE>& list, const char* prefix, int index);
    // The picture of an icon's answer, from the pixels the client's worker decoded.
    static engine::Ref<engine::Image> iconImage(const engine::HttpResponse& response);
    void onIconFailed(const std::string& tag, const std::string& url, const std::string& why);
    // Sets the picture of the records of `tag` and of every record with the picture address `url`.
    void setIcon(const std::string& tag, const std::string& url, const engine::Ref<engine::Image>& image);
    // The first record of the three lists for which `test` holds, given the record and its icon's
    // download tag ("tuichu_", "xin_" or "huobao_" and its name); null when none does.
    const APP_TYPE*
    findRecord(const std::function<bool(const APP_TYPE&, const std::string& tag)>& test) const;
    // A record of any list with the same picture address whose download is on its way.
    bool sameIconOnItsWay(const std::string& url) const;
    // The address the download of `tag` was sent for ("" when none is known).
    std::string iconUrlOfTag(const std::string& tag) const;
    bool& flagOf(const ListKind& kind);
    std::vector<APP_TYPE>& listOf(const ListKind& kind);

    struct IconTries {
        promo::Backoff backoff;
        double notBefore = 0; // director time before which no new try is sent
    };

    bool isFirst = true;
    uint64_t generation_ = 0;
    std::map<std::string, promo::Backoff> listBackoff_;
    std::map<std::string, IconTries> iconTries_; // by picture address
    int listRequestsSent_ = 0;
    int iconRequestsSent_ = 0;
    int listAnswers_ = 0;
    size_t iconBytes_ = 0;
};
