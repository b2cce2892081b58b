#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <set>
#include <string>

// The features above the shell plug into it here; the game's composition root fills the slots.
// An empty slot means the feature is not in this build: the shell then adds nothing and logs once.
struct ShellPlugins {
    using Factory = std::function<engine::Ref<engine::Node>()>;

    std::function<void()> startCatalogueRequests; // the three catalogue requests at launch
    std::function<void()> requestPolicy;          // the privacy-policy request on the first home entry
    std::function<bool()> appSelfType;            // the catalogue's "self_type" flag (store link choice)
    Factory makeExitDialog;                       // the back key's dialog, named "tuichu_view"
    Factory makePolicyViewer;                     // the privacy-policy viewer over everything
    Factory makeBarMoreGames;                     // the button bar's more-games button
    Factory makeHomeMoreGames;                    // the home screen's more-games cluster
    Factory makeHomePolicyEntry;                  // the home screen's privacy-policy button
    Factory makePrintScreen;                      // the screenshot view of the save button
    Factory makeYouMayLike;                       // the show scene's you-may-like popup
    Factory makeConsent;                          // the first-launch consent dialog
    Factory makeLoadingCover;                     // the cover over a scene change

    static ShellPlugins& get();
    // Runs a factory if it is set; logs the missing feature once otherwise.
    static engine::Ref<engine::Node> make(const Factory& factory, const char* feature);

private:
    std::set<std::string> reported_; // the missing features logged already
};
