/*
 * Hands the lookup to Files, so callers need not include its header.
 */
#include "engine/render/AssetPath.h"

#include "engine/services/Files.h"

namespace engine {

std::string resolveAssetPath(const std::string& name) { return Files::get().resolve(name); }

} // namespace engine
