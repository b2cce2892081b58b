/*
 * Sends calls made by name and signature to the installed host object, and keeps the table of
 * signatures the host helper declares. The public call methods share one gate: lookUp() asks the
 * virtual hasMethod(), and only a yes leads on to the virtual invokeVoid() or invokeString(). One
 * process-wide slot holds the host; get() fills it on demand and set() replaces it.
 */
#include "host/HostBridge.h"

#include "host/DesktopHost.h"

#include "engine/base/Log.h"

namespace {

std::unique_ptr<HostBridge>& current()
{
    // The holder is never deleted, so the host stays reachable while other statics are destroyed
    // at exit.
    static auto* holder = new std::unique_ptr<HostBridge>();
    return *holder;
}

struct MethodSignature {
    const char* name;
    const char* signature;
};

constexpr MethodSignature kMethods[] = {
    {"showSplash", HostBridge::kVoid},
    {"showBanner", HostBridge::kVoid},
    {"hideBanner", HostBridge::kVoid},
    {"getBannerHeight", HostBridge::kStringResult},
    {"showInterstitial", HostBridge::kVoid},
    {"onAllInit", HostBridge::kVoid},
    {"onCommon", HostBridge::kVoid},
    {"onExit", HostBridge::kVoid},
    {"onApp", HostBridge::kStringArgument},
    {"onDownApp", HostBridge::kStringArgument},
    {"getSDPictures", HostBridge::kStringResult},
    {"savePrintScreen", HostBridge::kVoid},
    {"sendEmailPrintScreen", HostBridge::kVoid},
};

} // namespace

const char* HostBridge::knownSignature(const std::string& name)
{
    for (const auto& m : kMethods) {
        if (name == m.name) return m.signature;
    }
    return nullptr;
}

HostBridge& HostBridge::get()
{
    auto& host = current();
    if (!host) host = std::make_unique<DesktopHost>();
    return *host;
}

// Assigning destroys the previous host, so a reference kept from an earlier get() dangles after
// this.
void HostBridge::set(std::unique_ptr<HostBridge> host) { current() = std::move(host); }

bool HostBridge::lookUp(const std::string& name, const std::string& signature) const
{
    if (hasMethod(name, signature)) return true;
    engine::log::debug("Host", "no host method %s %s; nothing called", name.c_str(), signature.c_str());
    return false;
}

void HostBridge::callVoid(const std::string& name, const std::string& signature)
{
    if (lookUp(name, signature)) invokeVoid(name, signature, nullptr);
}

void HostBridge::callVoid(const std::string& name, const std::string& signature, std::string arg)
{
    // The pointer is good only until invokeVoid() returns; an implementation that keeps the text
    // must copy it.
    if (lookUp(name, signature)) invokeVoid(name, signature, &arg);
}

std::optional<std::string> HostBridge::callString(const std::string& name, const std::string& signature)
{
    if (!lookUp(name, signature)) return std::nullopt;
    return invokeString(name, signature);
}
