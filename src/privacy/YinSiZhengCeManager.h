#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct HttpResponse;
}

// Fetches the privacy-policy text and keeps it, as plain text with one line per paragraph or
// line break, for the policy viewer. Nothing is stored on disk; the text is empty until an
// answer has been taken in. At most one request is on its way at a time: asking while one is
// pending does nothing.
class YinSiZhengCeManager {
public:
    static constexpr const char* kRequestTag = "http_yinsizhengce";
    static constexpr const char* kPath = "/port/api/protocal?p_type=1";

    static YinSiZhengCeManager* getInstance();
    // Tests: the next getInstance() starts a fresh run; answers for the old one are dropped.
    static void destroyInstance();

    void addYinSiHttp();
    void onResponseCallback(const engine::HttpResponse& response);

    void decodeNeiRong(const std::string& text);
    static std::vector<std::string> decodeNeiRongQie(const std::string& text, const std::string& separator);
    static std::string decodeNeiRongQu(std::string line);
    // The whole conversion without storing it.
    static std::string toPlainText(const std::string& text);

    virtual std::string getYinSiNeiRong() const { return YinSiNeiRong; }
    virtual void setYinSiNeiRong(const std::string& text) { YinSiNeiRong = text; }
    virtual ~YinSiZhengCeManager() = default;

    bool isRequestPending() const { return pending_; }
    int requestsSent() const { return requestsSent_; }

private:
    YinSiZhengCeManager() = default;
    // Appends `line` to `out` with every span from `open` to the next `close` after it replaced by
    // `replacement` (an `open` with no `close` after it stays, and so does the rest).
    static void replaceMarks(std::string_view line, char open, char close, std::string_view replacement,
                             std::string& out);
    // Calls `piece` with each piece of `text` between separators, as decodeNeiRongQie splits it.
    static void forEachPiece(std::string_view text, std::string_view separator,
                             const std::function<void(std::string_view)>& piece);

    std::string YinSiNeiRong;
    bool pending_ = false;
    int requestsSent_ = 0;
    unsigned long generation_ = 0;
};
