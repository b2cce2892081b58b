#include "privacy/YinSiZhengCeManager.h"

#include "app/ServerAddress.h"
#include "app/TeskData.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "privacy/PolicyBody.h"

#include <memory>

using namespace engine;

namespace {

std::unique_ptr<YinSiZhengCeManager>& instanceSlot()
{
    static std::unique_ptr<YinSiZhengCeManager> slot;
    return slot;
}

unsigned long& generationCounter()
{
    static unsigned long counter = 0;
    return counter;
}

} // namespace

YinSiZhengCeManager* YinSiZhengCeManager::getInstance()
{
    if (!instanceSlot()) {
        instanceSlot().reset(new YinSiZhengCeManager());
        instanceSlot()->generation_ = ++generationCounter();
    }
    return instanceSlot().get();
}

void YinSiZhengCeManager::destroyInstance()
{
    instanceSlot().reset();
    ++generationCounter();
}

void YinSiZhengCeManager::addYinSiHttp()
{
    // The viewer asks every 0.5 s while it waits: one answer at a time is enough.
    if (pending_) return;
    pending_ = true;
    ++requestsSent_;
    unsigned long g = generation_;
    HttpClient::get().get(ServerAddress::promoUrl(kPath), kRequestTag, [g](const HttpResponse& r) {
        if (instanceSlot() && generationCounter() == g) instanceSlot()->onResponseCallback(r);
    });
}

void YinSiZhengCeManager::onResponseCallback(const HttpResponse& response)
{
    if (response.tag == kRequestTag) pending_ = false;
    if (!response.ok) {
        log::info("YinSi", "http fail: %s", response.error.c_str());
        return;
    }
    if (response.tag != kRequestTag) return;
    std::string why;
    std::optional<std::string> content = parsePolicyBody(response.body.data(), response.body.size(), &why);
    if (!content) {
        log::warn("YinSi", "the policy body was not taken in (%s); the text stays as it was", why.c_str());
        return;
    }
    log::debug("YinSi", "http yinsizhengce neirong:%s", content->c_str());
    decodeNeiRong(*content);
}

std::string YinSiZhengCeManager::toPlainText(const std::string& text)
{
    std::string result;
    for (const std::string& paragraph : decodeNeiRongQie(text, "</p>"))
        for (const std::string& line : decodeNeiRongQie(paragraph, "<br/>"))
            result += decodeNeiRongQu(line) + "\n";
    return result;
}

void YinSiZhengCeManager::decodeNeiRong(const std::string& text) { setYinSiNeiRong(toPlainText(text)); }

std::vector<std::string> YinSiZhengCeManager::decodeNeiRongQie(const std::string& text,
                                                               const std::string& separator)
{
    std::vector<std::string> pieces = TeskData::getStringVector(text, separator);
    if (pieces.empty()) pieces.push_back(text); // an empty text is one empty line
    return pieces;
}

std::string YinSiZhengCeManager::decodeNeiRongQu(std::string line)
{
    // Each removal leaves no "<" before the place it was made (nor "&" for entities), so one scan
    // from left to right does what repeatedly removing the first one does, in linear time.
    return replaceMarks(replaceMarks(line, '<', '>', ""), '&', ';', " ");
}

std::string YinSiZhengCeManager::replaceMarks(const std::string& line, char open, char close,
                                              const char* replacement)
{
    std::string out;
    out.reserve(line.size());
    size_t at = 0;
    for (;;) {
        size_t start = line.find(open, at);
        size_t end = start == std::string::npos ? start : line.find(close, start);
        if (end == std::string::npos) break; // an opening mark with no closing one stays as it is
        out.append(line, at, start - at);
        out += replacement;
        at = end + 1;
    }
    out.append(line, at, std::string::npos);
    return out;
}
