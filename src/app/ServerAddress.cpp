/*
 * Resolves the base address by precedence (a value kept in a singleton, then the environment, then
 * a local default) and joins request paths onto it by plain concatenation.
 */
#include "app/ServerAddress.h"

#include "engine/base/Singleton.h"

#include <cstdlib>

namespace {

// Chosen for one run (its command line): the next run starts from the environment again.
struct ChosenBase {
    std::string url;
};

std::string& chosenBase() { return engine::Singleton<ChosenBase>::get()->url; }

std::string withoutTrailingSlashes(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

std::string ServerAddress::promoBase()
{
    if (!chosenBase().empty()) return chosenBase();
    const char* env = std::getenv("GLIMMER_PROMO_URL");
    if (env && *env) return withoutTrailingSlashes(env);
    return "http://127.0.0.1:8765";
}

// A url of nothing but slashes is stored as empty, which counts as not set.
void ServerAddress::setPromoBase(const std::string& url) { chosenBase() = withoutTrailingSlashes(url); }

std::string ServerAddress::promoUrl(const std::string& path) { return promoBase() + path; }
