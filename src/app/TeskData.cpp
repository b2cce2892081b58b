/*
 * Fills the in-memory store and splits text. The constructor gives the nail and accessory lists
 * their fixed lengths, so a place can be indexed before anything is put there, and it shares the
 * two clear methods with callers that take rings or gems off later.
 */
#include "app/TeskData.h"

#include "engine/base/Singleton.h"

#include <memory>

TeskData* TeskData::getInstance()
{
    struct Made : TeskData {};
    return engine::Singleton<TeskData>::get([] { return std::unique_ptr<TeskData>(new Made()); });
}

void TeskData::destroyInstance() { engine::Singleton<TeskData>::drop(); }

TeskData::TeskData()
{
    ZhiJiaList.assign(kNailCount, nullptr);
    onClearJieZhi();
    ShouShiList.assign(kShouShiCount, 0);
    WenShenList.assign(kWenShenCount, 0);
    onClearZuanShi();
}

void TeskData::setAppList(const std::vector<std::string>& list)
{
    if (&list == &AppList) return;
    AppList = list;
}

void TeskData::onClearJieZhi() { JieZhiList.assign(kJieZhiCount, 0); }

void TeskData::onClearZuanShi() { ZuanShiList.assign(kZuanShiCount, 0); }

std::vector<std::string> TeskData::getStringVector(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t p = 0;
    for (size_t at = text.find(separator, p); at != std::string::npos; at = text.find(separator, p)) {
        pieces.push_back(text.substr(p, at - p));
        p = at + separator.size();
    }
    // Drops an empty last piece: "a,,b," split at "," gives "a", "" and "b", and p ends at 5, the
    // text's length.
    if (p < text.size()) pieces.push_back(text.substr(p));
    return pieces;
}
