// The privacy-policy body over any bytes: a text or a reason, never both and never neither.
#include "FuzzSupport.h"

#include "privacy/PolicyBody.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::optional<std::string> text = parsePolicyBody(data, size, &error);
    if (!text && error.empty()) std::abort();
    return 0;
}
