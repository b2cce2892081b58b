// The picture decoder over any bytes: what decodes is within the limits checked up front.
#include "FuzzSupport.h"

#include "engine/render/Image.h"

#include <cstdlib>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    Ref<Image> image = Image::decode(data, size);
    if (image && (image->width() > Image::kMaxFileSide || image->height() > Image::kMaxFileSide))
        std::abort();
    return 0;
}
