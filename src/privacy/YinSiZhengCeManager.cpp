/*
 * Fetches the policy text over HTTP and keeps it in memory as plain lines. The request's callback
 * carries the generation number of its run, so an answer reaches the manager only while that run
 * is the live one. A good body is unpacked by parsePolicyBody, split at paragraph ends and then at
 * line breaks, stripped of tags and entities piece by piece, and stored through the virtual
 * setter. A failed or refused answer leaves the stored text alone and lets the next call ask
 * again.
 */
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
    std::string result;
    // With "a<br/>b</p>c" the pieces are a, b and c and the result is "a\nb\nc\n": every piece,
    // the last included, ends its own line.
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
    // Cuts from an opening bracket to the next closing one, so "a<b>c" becomes "ac". A bracket
    // that is never closed ends the loop and stays in the text.
    for (;;) {
        size_t open = line.find('<');
        if (open == std::string::npos) break;
        size_t close = line.find('>', open);
        if (close == std::string::npos) break;
        line.erase(open, close - open + 1);
    }
    // An entity becomes one space whatever it stands for: "a&nbsp;b" gives "a b". The space holds
    // no ampersand, so each pass leaves fewer of them and the loop ends.
    for (;;) {
        size_t amp = line.find('&');
        if (amp == std::string::npos) break;
        size_t semi = line.find(';', amp);
        if (semi == std::string::npos) break;
        line.replace(amp, semi - amp + 1, " ");
    }
    return line;
}
