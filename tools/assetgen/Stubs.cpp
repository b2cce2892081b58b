#include "Makers.h"
namespace assetgen {
void makeComic(Pack&) {}
void makeMaskScene(Pack&) {}
void makeMaskTools(Pack&) {}
void makeDress(Pack&) {}
void makeShow(Pack&) {}
void makePromo(Pack&) {}
void makePrivacy(Pack&) {}
}
