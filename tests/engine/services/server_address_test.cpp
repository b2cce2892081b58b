/*
 * Checks which promo base address wins and how a path is appended to it. A non-empty value set in
 * code comes first, then GLIMMER_PROMO_URL, then the local default. The base belongs to the class,
 * not to an object, so both tests end by setting it to empty, which lets the environment decide
 * again.
 */
#include "ServiceTestSupport.h"

#include "app/ServerAddress.h"

#include <gtest/gtest.h>

using services_test::ScopedEnv;

namespace {

struct AddressCase {
    const char* set; // null: setPromoBase not called
    const char* env; // null: GLIMMER_PROMO_URL unset
    const char* expected;
};

TEST(ServerAddress, OptionThenEnvironmentThenLocalDefault)
{
    // Trailing slashes are dropped from either source; the sixth row loses both of its own.
    const AddressCase cases[] = {
        {nullptr, nullptr, "http://127.0.0.1:8765"},
        {nullptr, "", "http://127.0.0.1:8765"},
        {nullptr, "https://promo.example.org", "https://promo.example.org"},
        {nullptr, "https://promo.example.org/", "https://promo.example.org"},
        {"http://10.0.0.2:9000", "https://promo.example.org", "http://10.0.0.2:9000"},
        {"http://10.0.0.2:9000//", nullptr, "http://10.0.0.2:9000"},
        {"", "https://promo.example.org", "https://promo.example.org"},
    };
    for (const auto& c : cases) {
        ScopedEnv env("GLIMMER_PROMO_URL", c.env);
        ServerAddress::setPromoBase(c.set ? c.set : "");
        EXPECT_EQ(ServerAddress::promoBase(), c.expected)
            << (c.set ? c.set : "-") << " / " << (c.env ? c.env : "-");
    }
    ServerAddress::setPromoBase("");
}

TEST(ServerAddress, PathsAreJoinedToTheBase)
{
    ScopedEnv env("GLIMMER_PROMO_URL", nullptr);
    ServerAddress::setPromoBase("http://127.0.0.1:8765/");
    EXPECT_EQ(ServerAddress::promoUrl("/port/api/appList?type=1"),
              "http://127.0.0.1:8765/port/api/appList?type=1");
    ServerAddress::setPromoBase("");
}

} // namespace
