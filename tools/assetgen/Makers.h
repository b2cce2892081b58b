#pragma once

#include "Pack.h"

namespace assetgen {

// One maker per part of the game; each writes its pictures, layouts, particle files or sounds.
// Makers are independent of each other, so they may run on separate threads.
void makeSounds(Pack& pack);
void makeParticles(Pack& pack);
void makeCommon(Pack& pack);
void makeHome(Pack& pack);
void makeMap(Pack& pack);
void makeComic(Pack& pack);
void makeMaskScene(Pack& pack);
void makeMaskTools(Pack& pack);
void makeMakeup(Pack& pack);
void makeNailSources(Pack& pack);
void makeDress(Pack& pack);
void makeShow(Pack& pack);
void makePromo(Pack& pack);
void makePrivacy(Pack& pack);

} // namespace assetgen
