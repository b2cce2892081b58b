#pragma once

#include "Canvas.h"
#include "Layout.h"

#include <array>

namespace assetgen {

// The client's two hands, back up, fingers up, as every hand scene shows them. Layout coordinates
// (design 768 × 1024, y up). Nails are numbered 1..10 from the left: 1 pinky … 5 thumb of the
// left hand, 6 thumb … 10 pinky of the right hand.
struct NailPlace {
    V2 center;       // design coordinates
    double rotation; // degrees clockwise (the finger's lean)
    V2 size;         // the nail's size on the hand, in the canvas' aspect
    bool thumb;
};

struct FingerPlace {
    V2 ring; // where a ring sits (lower segment of the finger)
    double rotation;
    double width;
};

// The nail canvases of the drawing view (thumb, finger); the hand's nails keep their aspect.
constexpr int kThumbCanvasW = 260, kThumbCanvasH = 300;
constexpr int kFingerCanvasW = 220, kFingerCanvasH = 300;

struct HandSet {
    std::array<NailPlace, 10> nails;
    std::array<FingerPlace, 10> fingers; // index = nail number - 1
    std::array<V2, 2> backOfHand;        // tattoo places
    std::array<V2, 2> wrist;             // jewellery places
    std::array<double, 2> wristRotation;
    double scale = 1;
};

// Hands drawn at `scale` with their wrists' midpoint at `origin` (design coordinates).
HandSet handSet(V2 origin, double scale);

// The default placement shared by the mask, polish, dressing and first show layouts.
constexpr V2 kHandsOrigin{384, 150};
constexpr int kHandsPictureW = 768, kHandsPictureH = 720;

// Draws both hands, wrists' midpoint at `origin` (design coordinates), into a picture whose
// bottom-left corner is the design point (0, 0); `withNails` paints bare nails on.
void drawHands(Canvas& c, bool withNails, V2 origin = kHandsOrigin, double scale = 1.0);

// A nail's outline inside its canvas box (w × h, picture coordinates): variant 1 square,
// 2 oval, 3 almond. Leaves the path set.
void nailPath(Canvas& c, int variant, double w, double h);
// A bare nail in its canvas box.
void drawBareNail(Canvas& c, int variant, double w, double h);

} // namespace assetgen
