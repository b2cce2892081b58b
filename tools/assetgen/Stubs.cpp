/*
 * Empty makers: each takes a pack and adds nothing to it.
 */
#include "Makers.h"
namespace assetgen {
void makeComic(Pack&) {}
void makeShow(Pack&) {}
void makePromo(Pack&) {}
void makePrivacy(Pack&) {}
}
