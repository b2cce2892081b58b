#include "promo/AppManager.h"

#include "app/ServerAddress.h"
#include "app/TeskData.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/render/ImageFit.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "promo/CatalogueBody.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

using namespace engine;

struct AppManager::ListKind {
    const char* tag;
    const char* path;
    const char* logName;    // "tuichu_app", "xin_app", "huobao_app"
    int32_t retryActionTag; // the delayed retry runs on the running scene under this tag
};

namespace {

// flagOf and listOf tell these three apart by address, so they must be passed by reference or
// pointer: a copy would be taken for the hot list.
const AppManager::ListKind kTuiChu{AppManager::kTuiChuTag, "/port/api/appList?type=1", "tuichu_app", 1301};
const AppManager::ListKind kXin{AppManager::kXinTag, "/port/api/appList?type=2", "xin_app", 1302};
const AppManager::ListKind kHuoBao{AppManager::kHuoBaoTag, "/port/api/appList?type=5", "huobao_app", 1303};

uint64_t& generationCounter()
{
    static uint64_t counter = 0;
    return counter;
}

// The live manager, if it is still the one of generation `g` (answers of a dropped run are lost).
// The count is never reset: it tells this run's manager from every earlier one.
AppManager* liveManager(uint64_t g)
{
    AppManager* live = Singleton<AppManager>::peek();
    return live && generationCounter() == g ? live : nullptr;
}

// Gives the backoff its random part: a draw of 1073741823 comes out just under 0.5.
double randomUnit() { return static_cast<double>(engine::random::next()) / 2147483647.0; }

void removeAll(std::vector<std::string>& tags, const std::string& tag)
{
    // Runs from the back, so an erase shifts only entries that have already been checked.
    for (size_t i = tags.size(); i-- > 0;)
        if (tags[i] == tag) tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace

AppManager* AppManager::getInstance()
{
    return Singleton<AppManager>::get([] { return std::unique_ptr<AppManager>(new AppManager()); });
}

void AppManager::destroyInstance() { Singleton<AppManager>::drop(); }

// Each manager takes a fresh number, and destroyInstance moves the counter on as well, so
// callbacks that hold an older number find no live manager.
AppManager::AppManager() : xinBadgeRow(engine::random::next() % 6), generation_(++generationCounter()) {}

// Returns a pointer to one of the three constants, never to a copy, or nullptr for a tag that
// belongs to no list.
const AppManager::ListKind* AppManager::kindOfTag(const std::string& tag)
{
    for (const ListKind* kind : {&kTuiChu, &kXin, &kHuoBao})
        if (tag == kind->tag) return kind;
    return nullptr;
}

bool& AppManager::flagOf(const ListKind& kind)
{
    return &kind == &kTuiChu ? isTuiChu : &kind == &kXin ? isXin : isHuoBao;
}

std::vector<APP_TYPE>& AppManager::listOf(const ListKind& kind)
{
    return &kind == &kTuiChu ? tuiChuList : &kind == &kXin ? xinList : huoBaoList;
}

void AppManager::addXinAppHttp() { requestList(kXin); }
void AppManager::addHuoBaoAppHttp() { requestList(kHuoBao); }
void AppManager::addTuiChuAppHttp() { requestList(kTuiChu); }

void AppManager::requestList(const ListKind& kind)
{
    // The tag stays in the vector after a good answer, so a list is not requested again in the
    // same run; only a failure takes it out.
    if (ishadValueFromVector(appRequestTags, kind.tag)) return;
    uint64_t g = generation_;
    HttpClient::get().get(ServerAddress::promoUrl(kind.path), kind.tag, [g](const HttpResponse& r) {
        if (AppManager* m = liveManager(g)) m->onResponseCallback(r);
    });
    appRequestTags.push_back(kind.tag);
    ++listRequestsSent_;
}

void AppManager::onResponseCallback(const HttpResponse& response)
{
    ++listAnswers_;
    const ListKind* kind = kindOfTag(response.tag);
    if (kind && !response.ok) {
        onListFailed(*kind, response);
        return;
    }
    // Once a list's flag is set, further answers for it are ignored, so its contents and, for the
    // hot list, the drawn badge indexes stay as they are.
    if (kind && !flagOf(*kind)) takeInList(*kind, response);
    startPollerIfReady();
}

void AppManager::takeInList(const ListKind& kind, const HttpResponse& response)
{
    // The backoff counts failed requests, not bad bodies: an answer that does not parse still
    // resets it.
    listBackoff_[kind.tag].succeeded();
    promo::CatalogueBody body = promo::parseCatalogueBody(response.body.data(), response.body.size());
    if (!body.valid) log::warn("AppList", "%s: %s; no entries", kind.tag, body.error.c_str());
    if (body.capped)
        log::warn("AppList", "%s: more than %zu entries; the rest are dropped", kind.tag, promo::kMaxEntries);
    if (body.skipped)
        log::warn("AppList", "%s: %zu entries skipped (not objects, or oversized texts)", kind.tag,
                  body.skipped);

    std::vector<APP_TYPE>& list = listOf(kind);
    promo::TakenIn taken =
        promo::takeInCatalogue(body.apps, TeskData::getInstance()->getAppList(), list, kSelfPackage);
    for (const std::string& package : taken.installed)
        log::debug("AppList", "AppList : package_name = %s is installed", package.c_str());
    // An answer that brings no such value leaves self_type as it was.
    if (taken.selfType) {
        log::debug("AppList", "is_recommend %d", *taken.selfType ? 1 : 0);
        self_type = *taken.selfType;
    }
    if (taken.marked) flagOf(kind) = true;
    for (APP_TYPE& app : taken.added) {
        log::debug("AppList", "AppList : http_%s", kind.logName);
        log::debug("AppList", "http %s name:%s\niamge:%s\nimage1:%s\nimage2:%s", kind.logName,
                   app.app_name.c_str(), app.app_image.c_str(), app.ac_image1.c_str(), app.ac_image2.c_str());
        list.push_back(std::move(app));
    }
    log::info("AppList", "%s: %zu games listed, %zu installed", kind.tag, list.size(),
              taken.installed.size());
    // Has to come after the records are appended, since the draw uses the size of the hot list.
    if (&kind == &kHuoBao) drawBadgeIndexes();
}

// Schedules another request after the backoff's wait, timed by an action on the running scene.
void AppManager::onListFailed(const ListKind& kind, const HttpResponse& response)
{
    // Without this, requestList would take the list as already asked for and the retry would send
    // nothing.
    removeAll(appRequestTags, kind.tag);
    double wait = listBackoff_[kind.tag].failed(randomUnit());
    log::info("AppList", "http fail: %s (%s; again in %.1f s)", response.error.c_str(), kind.tag, wait);
    Scene* scene = Director::get().runningScene();
    if (!scene) {
        log::warn("AppList", "%s: no running scene to time the next try; the list is not asked for again",
                  kind.tag);
        return;
    }
    // Points at a constant that lives as long as the program, so the delayed call can keep it.
    const ListKind* s = &kind;
    uint64_t g = generation_;
    // Keeps a single retry timer per list on this scene.
    scene->stopActionByTag(kind.retryActionTag);
    Ref<Action> retry = Sequence::create({Delay::create(static_cast<float>(wait)), Call::create([s, g] {
                                              if (AppManager* m = liveManager(g)) m->requestList(*s);
                                          })});
    retry->setTag(kind.retryActionTag);
    scene->runAction(retry);
}

// Draws six positions in the hot list and, if the list is long enough, redraws until no two are
// equal or adjacent. With an empty list the last five are raw random numbers, so a reader has to
// check them against the list size.
void AppManager::drawBadgeIndexes()
{
    int n = static_cast<int>(huoBaoList.size());
    Bottom_New[0] = engine::random::next() % 6;
    for (int i = 1; i < 6; ++i)
        Bottom_New[i] = n > 0 ? engine::random::next() % n : engine::random::next();
    // Six indexes at least 2 apart need 11 places, such as 0, 2, 4, 6, 8 and 10. From 15 entries
    // on there is room to spare for the loop to find such a set; a shorter list keeps its first
    // draw.
    if (n < 15) return;
    for (int k; (k = getNotGoodIndex()) != kNoBadIndex;) {
        // k is a position in the array as getNotGoodIndex has just sorted it, so it must be used
        // before the array is reordered.
        Bottom_New[k] = engine::random::next() % n;
        log::debug("AppList", "AppList : while (true)");
    }
}

// Sorting first means only neighbours need comparing. For 0, 3, 4, 9, 12, 20 the pair 3 and 4 is
// too close and the result is 2, the position of the 4; for an equal pair it is the position of
// the first.
int AppManager::getNotGoodIndex()
{
    std::sort(std::begin(Bottom_New), std::end(Bottom_New));
    for (int i = 0; i < 6; ++i)
        log::debug("AppList", "AppList : Bottom_New[%d] = %d", i, Bottom_New[i]);
    for (int i = 0; i < 5; ++i) {
        // Written without subtraction: the raw values may be anywhere in the int range.
        int32_t a = Bottom_New[i], b = Bottom_New[i + 1];
        if (a == b) return i;
        // b is above a here, so b - 1 cannot overflow.
        if (a < b && b - 1 == a) return i + 1;
    }
    return kNoBadIndex;
}

// Runs after each answer that did not fail, but does nothing until all three flags are set. The
// node's name marks a scene that already has a poller, so a second one is not added.
void AppManager::startPollerIfReady()
{
    if (!(isXin && isHuoBao && isTuiChu)) return;
    Scene* scene = Director::get().runningScene();
    if (!scene || scene->childByName("http_request_node")) return;
    Ref<Node> node = Node::create();
    scene->addChild(node);
    node->setName("http_request_node");
    uint64_t g = generation_;
    Node* poller = node.get(); // the node runs the action, so it is live while the action is
    auto tick = [g, poller] {
        AppManager* m = liveManager(g);
        // Nothing left to fetch (or the run it served is gone): the poller stops for good.
        if (!m || m->everyIconIn()) {
            // Removing the node also ends the action that is running this code, so nothing may use
            // the node afterwards.
            poller->removeFromParent();
            return;
        }
        m->pollIcons();
    };
    node->runAction(RepeatForever::create(Sequence::create({Delay::create(0.02f), Call::create(tick)})));
}

// An empty list counts as complete, so with three empty lists the poller stops on its first tick.
bool AppManager::everyIconIn() const
{
    // A record keeps no picture while its download is on its way, so this also means none is.
    for (const std::vector<APP_TYPE>* list : {&tuiChuList, &xinList, &huoBaoList})
        for (const APP_TYPE& app : *list)
            if (!app.icon) return false;
    return true;
}

void AppManager::pollIcons()
{
    // One request at most per call: the first record without a picture, exit list first, each
    // list from its end. While that download is on its way, the same record is picked again (and
    // nothing is sent); a record waiting out the backoff of a failed try is passed over, so that
    // one bad icon does not hold up the others.
    struct Walk {
        std::vector<APP_TYPE>& list;
        const char* prefix;
        void (AppManager::*request)(int);
    };
    for (const Walk& w : {Walk{tuiChuList, "tuichu_", &AppManager::addPngHttp2},
                          Walk{xinList, "xin_", &AppManager::addPngHttp},
                          Walk{huoBaoList, "huobao_", &AppManager::addPngHttp3}}) {
        for (int i = static_cast<int>(w.list.size()); i-- > 0;) {
            const APP_TYPE& app = w.list[static_cast<size_t>(i)];
            if (app.icon || iconWaiting(app.app_image)) continue;
            (this->*w.request)(i);
            return;
        }
    }
}

bool AppManager::iconWaiting(const std::string& url) const
{
    auto tries = iconTries_.find(url);
    return tries != iconTries_.end() && Director::get().time() < tries->second.notBefore;
}

void AppManager::addPngHttp(int index) { requestIcon(xinList, "xin_", index); }
void AppManager::addPngHttp2(int index) { requestIcon(tuiChuList, "tuichu_", index); }
void AppManager::addPngHttp3(int index) { requestIcon(huoBaoList, "huobao_", index); }

void AppManager::requestIcon(std::vector<APP_TYPE>& list, const char* prefix, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    const APP_TYPE& app = list[static_cast<size_t>(index)];
    if (app.icon) return;
    std::string tag = prefix + app.app_name;
    if (ishadValueFromVector(pngRequestTags, tag)) return;
    if (iconWaiting(app.app_image)) return;
    // The same game in another list: its picture comes once and serves both.
    if (sameIconOnItsWay(app.app_image)) return;
    uint64_t g = generation_;
    // Decoded on the client's worker, straight to the size the slots draw it at: a picture of
    // thousands of pixels a side takes a tenth of a second or more to decode, too long for a frame.
    const int side = iconSide();
    HttpClient::get().get(
        app.app_image, tag,
        [g](const HttpResponse& r) {
            if (AppManager* m = liveManager(g)) m->onResponseCallbackApp(r);
        },
        [side](std::vector<uint8_t>& body) -> std::any {
            return ImageFit::decodePixels(body.data(), body.size(), side, side);
        });
    pngRequestTags.push_back(tag);
    ++iconRequestsSent_;
}

void AppManager::onResponseCallbackApp(const HttpResponse& response)
{
    const std::string url = response.url.empty() ? iconUrlOfTag(response.tag) : response.url;
    if (!response.ok) {
        onIconFailed(response.tag, url, response.error);
        return;
    }
    // Kept at the size the slots draw it at: a full-size picture of thousands of pixels a side
    // would be kept for the whole run to be shown a hundred pixels wide.
    Ref<Image> image = iconImage(response);
    if (!image) {
        onIconFailed(response.tag, url, "the body is no picture the decoder reads");
        return;
    }
    iconTries_.erase(url);
    if (iconBytes_ + image->byteLength() > kIconBudgetBytes) {
        log::warn("AppList",
                  "icon %s refused: the icons already hold %zu bytes of pixels, at most %zu; "
                  "it gets the placeholder",
                  response.tag.c_str(), iconBytes_, kIconBudgetBytes);
        setIcon(response.tag, url, placeholderIcon());
        return;
    }
    iconBytes_ += image->byteLength();
    setIcon(response.tag, url, image);
}

Ref<Image> AppManager::iconImage(const HttpResponse& response)
{
    if (const auto* pixels = std::any_cast<ImageFit::Pixels>(&response.decoded))
        return ImageFit::toImage(*pixels);
    // An answer handed in without its decode (not through the client) is decoded here.
    int side = iconSide();
    return ImageFit::decode(response.body.data(), response.body.size(), side, side);
}

int AppManager::iconSide()
{
    float frame = kFrameDesignSide * TeskScreenManager::getScreenSmallScale(680, 1024);
    float bubble = kBubbleDesignSide * TeskScreenManager::getScreenFullScaleX(680);
    return std::max(1, static_cast<int>(std::ceil(std::max(frame, bubble))));
}

const APP_TYPE*
AppManager::findRecord(const std::function<bool(const APP_TYPE&, const std::string& tag)>& test) const
{
    struct Named {
        const std::vector<APP_TYPE>& list;
        const char* prefix;
    };
    for (const Named& n :
         {Named{tuiChuList, "tuichu_"}, Named{xinList, "xin_"}, Named{huoBaoList, "huobao_"}})
        for (const APP_TYPE& app : n.list)
            if (test(app, n.prefix + app.app_name)) return &app;
    return nullptr;
}

bool AppManager::sameIconOnItsWay(const std::string& url) const
{
    return findRecord([&](const APP_TYPE& app, const std::string& tag) {
        return !app.icon && app.app_image == url && ishadValueFromVector(pngRequestTags, tag);
    });
}

std::string AppManager::iconUrlOfTag(const std::string& tag) const
{
    const APP_TYPE* app = findRecord([&](const APP_TYPE&, const std::string& t) { return t == tag; });
    return app ? app->app_image : "";
}

void AppManager::onIconFailed(const std::string& tag, const std::string& url, const std::string& why)
{
    removeAll(pngRequestTags, tag);
    // Counted per picture address: the same game in two lists is one picture, tried as one.
    IconTries& tries = iconTries_[url];
    double wait = tries.backoff.failed(randomUnit());
    if (tries.backoff.failures() >= kMaxIconTries) {
        log::warn("AppList", "http fail: %s (%s; given up after %d tries, placeholder shown)", why.c_str(),
                  tag.c_str(), kMaxIconTries);
        setIcon(tag, url, placeholderIcon());
        return;
    }
    tries.notBefore = Director::get().time() + wait;
    log::info("AppList", "http fail: %s (%s; again in %.1f s)", why.c_str(), tag.c_str(), wait);
}

void AppManager::setIcon(const std::string& tag, const std::string& url, const Ref<Image>& image)
{
    struct Named {
        std::vector<APP_TYPE>& list;
        const char* prefix;
    };
    // Records of the same picture address share it too, whatever list they are in.
    for (const Named& n :
         {Named{tuiChuList, "tuichu_"}, Named{xinList, "xin_"}, Named{huoBaoList, "huobao_"}}) {
        for (APP_TYPE& app : n.list) {
            if (app.icon) continue;
            if (n.prefix + app.app_name != tag && (url.empty() || app.app_image != url)) continue;
            app.icon = image;
            if (&n.list == &tuiChuList) log::debug("AppList", "http png success");
        }
    }
}

bool AppManager::ishadValueFromVector(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Built on the first call and shared from then on, so the pixels must not be changed through one
// record.
Ref<Image> AppManager::placeholderIcon()
{
    // A soft grey tile with a lighter inner square: plainly "no picture", never a hole.
    static Ref<Image> picture = [] {
        constexpr int kSide = 128;
        Ref<Image> image = Image::create(kSide, kSide);
        uint8_t* p = image->data();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The inner square covers pixels 32 to 95 both ways: 64 wide, centred in the 128.
                bool inner = x >= 32 && x < 96 && y >= 32 && y < 96;
                uint8_t v = inner ? 226 : 200;
                // Rows follow one another at four bytes a pixel, so x = 1, y = 2 starts at byte (2
                // * 128 + 1) * 4 = 1028.
                uint8_t* px = p + (static_cast<size_t>(y) * kSide + x) * 4;
                px[0] = v, px[1] = v, px[2] = v, px[3] = 255;
            }
        image->touch();
        return image;
    }();
    return picture;
}
