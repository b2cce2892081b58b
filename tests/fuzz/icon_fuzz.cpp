// The icon decoder over any bytes: whatever decodes fits the box it was asked for.
#include "FuzzSupport.h"

#include "engine/render/ImageFit.h"

#include <cstdlib>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    constexpr int kBox = 64;
    Ref<Image> icon = ImageFit::decode(data, size, kBox, kBox);
    if (icon && (icon->width() > kBox || icon->height() > kBox)) std::abort();
    return 0;
}
