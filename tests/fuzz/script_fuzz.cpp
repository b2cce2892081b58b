// The script parser over any bytes: it never fails hard, and its messages hold no control bytes.
#include "FuzzSupport.h"

#include "desktop/ScriptParser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParsedScript script = ScriptParser::parse(fuzz::text(data, size));
    if (script.ok()) return 0;
    if (!script.commands.empty()) std::abort();
    for (unsigned char c : script.error->message)
        if (c < 0x20 || c == 0x7f) std::abort();
    return 0;
}
