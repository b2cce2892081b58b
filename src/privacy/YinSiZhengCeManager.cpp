#include "privacy/YinSiZhengCeManager.h"

#include "app/ServerAddress.h"
#include "app/TeskData.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "privacy/PolicyBody.h"

#include <functional>
#include <memory>
#include <string_view>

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
        // destroyInstance also moves the counter on: run 1 ends with the counter at 2 and the next
        // run gets 3, so an answer meant for run 1 no longer matches.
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
    // Set before the request goes out, so an answer delivered during the call itself would not
    // have its reset overwritten.
    pending_ = true;
    ++requestsSent_;
    unsigned long g = generation_;
    HttpClient::get().get(ServerAddress::promoUrl(kPath), kRequestTag, [g](const HttpResponse& r) {
        if (instanceSlot() && generationCounter() == g) instanceSlot()->onResponseCallback(r);
    });
}

void YinSiZhengCeManager::onResponseCallback(const HttpResponse& response)
{
    // Cleared before the failure check, so a failed request does not block later ones.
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
    // The same pieces as decodeNeiRongQie and decodeNeiRongQu give, read in place: a policy of
    // megabytes is walked a few times over, never copied piece by piece.
    std::string result, untagged;
    result.reserve(text.size() + 1);
    forEachPiece(text, "</p>", [&](std::string_view paragraph) {
        forEachPiece(paragraph, "<br/>", [&](std::string_view line) {
            untagged.clear();
            replaceMarks(line, '<', '>', "", untagged);
            replaceMarks(untagged, '&', ';', " ", result);
            result += '\n';
        });
    });
    return result;
}

void YinSiZhengCeManager::forEachPiece(std::string_view text, std::string_view separator,
                                       const std::function<void(std::string_view)>& piece)
{
    size_t at = 0, found = 0;
    bool any = false;
    while ((found = text.find(separator, at)) != std::string_view::npos) {
        piece(text.substr(at, found - at));
        at = found + separator.size();
        any = true;
    }
    if (at < text.size()) {
        piece(text.substr(at));
    } else if (!any) {
        piece(text); // an empty text is one empty piece
    }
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
    std::string untagged, text;
    replaceMarks(line, '<', '>', "", untagged);
    replaceMarks(untagged, '&', ';', " ", text);
    return text;
}

void YinSiZhengCeManager::replaceMarks(std::string_view line, char open, char close,
                                       std::string_view replacement, std::string& out)
{
    const char* p = line.data();
    const size_t n = line.size();
    size_t kept = 0; // start of the text not yet copied
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != open) continue;
        size_t end = i + 1;
        while (end < n && p[end] != close)
            ++end;
        if (end == n) break; // an opening mark with no closing one stays, and so does the rest
        out.append(p + kept, i - kept);
        out.append(replacement);
        kept = end + 1;
        i = end;
    }
    out.append(p + kept, n - kept);
}
