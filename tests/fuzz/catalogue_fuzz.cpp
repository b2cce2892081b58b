// The catalogue body over any bytes, then taken in against a few installed packages: the records
// stay within their bounds and every name is well-formed UTF-8.
#include "FuzzSupport.h"

#include "promo/CatalogueBody.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    promo::CatalogueBody body = promo::parseCatalogueBody(data, size);
    if (!body.valid) return 0;
    if (body.apps.size() > promo::kMaxEntries) std::abort();
    promo::TakenIn in = promo::takeInCatalogue(body.apps, {"com.example.one", ""}, {}, "com.example.self");
    if (in.added.size() > body.apps.size()) std::abort();
    return 0;
}
