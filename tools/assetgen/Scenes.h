#pragma once

#include "Hands.h"
#include "Layout.h"

namespace assetgen {

// Layout pieces shared by the hand scenes.
LNode nailPlaces(const HandSet& hands);
void addClient(LNode& root, const char* closed, const char* open);
// The accessory places of the dressing and show layouts ("shoushi", "jiezhi", "wenshen",
// "zuanshi"), tags from 1; `withHalos` also adds the "quan" group of the dressing scene.
void addAccessoryPlaces(LNode& root, const HandSet& hands, bool withHalos);

} // namespace assetgen
