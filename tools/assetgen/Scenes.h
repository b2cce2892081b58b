#pragma once

#include "Hands.h"
#include "Layout.h"
#include "Makers.h"

namespace assetgen {

// Layout pieces shared by the hand scenes.
LNode nailPlaces(const HandSet& hands);
void addClient(LNode& root, const char* closed, const char* open);
// A salon backdrop picture "<scene>/bg.png" and its layout "<scene>_bg.csb".
void backdrop(Pack& pack, const std::string& scene, int variant);
// The client behind the table, as the hand scenes open.
Layout clientAtTable();
// A hand picture with the ten nail places over it.
void addHands(LNode& root, const HandSet& hands, const std::string& picture = "hand/hands.png");
// The accessory places of the dressing and show layouts ("shoushi", "jiezhi", "wenshen",
// "zuanshi"), tags from 1; `withHalos` also adds the "quan" group of the dressing scene.
void addAccessoryPlaces(LNode& root, const HandSet& hands, bool withHalos);

} // namespace assetgen
