/*
 * Hands the desktop host's outward actions to JavaScript functions that the page may define on
 * Module. The constructor installs launch as the launcher, so links and mails arrive there as
 * argument lists, while a saved picture is offered for download once the base class has handled
 * the call.
 */
#include "web/WebHost.h"

#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"

#include <emscripten.h>

#include <filesystem>

namespace {

constexpr const char* kTag = "WebHost";

// The page's own functions (web/index.html) do the browser's part; each answers 1 when it acted.
EM_JS(int, gp_download_file, (const char* path),
      { return Module.gpDownload ? Module.gpDownload(UTF8ToString(path)) : 0; });
EM_JS(int, gp_share_file, (const char* path),
      { return Module.gpShare ? Module.gpShare(UTF8ToString(path)) : 0; });
EM_JS(int, gp_open_tab, (const char* url),
      { return Module.gpOpenTab ? Module.gpOpenTab(UTF8ToString(url)) : 0; });

bool isWebLink(const std::string& link)
{
    return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

} // namespace

WebHost::WebHost()
{
    setLauncher(&WebHost::launch);
    setExitHandler([] {
        engine::log::info(kTag, "a page cannot close itself: back to the home screen");
        TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
    });
}

void WebHost::invokeVoid(const std::string& name, const std::string& signature, const std::string* arg)
{
    // The base class goes first, because lastPicture() is read only after it. With the error_code
    // overload a failed file check reads as false instead of throwing, and no download is offered.
    DesktopHost::invokeVoid(name, signature, arg);
    std::error_code ec;
    if (name == "savePrintScreen" && std::filesystem::is_regular_file(lastPicture(), ec)) {
        if (!gp_download_file(lastPicture().c_str()))
            engine::log::warn(kTag, "the page could not offer %s for download", lastPicture().c_str());
    }
}

bool WebHost::launch(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.size() == 2 && argv[0] == "xdg-open") {
        if (!isWebLink(argv[1])) {
            error = "a page opens only http and https links";
            return false;
        }
        if (gp_open_tab(argv[1].c_str())) return true;
        error = "the browser blocked the new tab";
        return false;
    }
    // The picture's path is the third argument; the second is not used here.
    if (argv.size() == 3 && argv[0] == "xdg-email") {
        if (gp_share_file(argv[2].c_str())) return true;
        error = "the page could neither share nor download the picture";
        return false;
    }
    error = "not available in a browser";
    return false;
}
