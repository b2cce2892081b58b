/*
 * Checks how a node maps points between its own space, its parent's space and the world, and which
 * box it reports in its parent's space. Rows of geometry become nodes through one helper, and the
 * results are compared with numbers worked out by hand or with a round trip. The rows pin down one
 * order of steps: subtract the anchor point, scale, rotate clockwise, then add the position. Boxes
 * are tested twice, once within a tolerance and once with edge points that must count as inside.
 */
#include "engine/scene/core_fixture.h"

#include <cmath>

using engine::Node;
using engine::Rect;
using engine::Ref;
using engine::Size;
using engine::Vec2;

namespace {

struct Geometry {
    Vec2 position;
    // A fraction of the size, not a distance: {0.5, 0.5} with size {40, 20} puts the pivot at
    // local (20, 10).
    Vec2 anchor;
    Size size;
    // The defaults let a row stop after its size and still describe an unscaled, unturned node.
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
};

Ref<Node> makeNode(const Geometry& g)
{
    auto n = Node::create();
    n->setPosition(g.position);
    n->setAnchorPoint(g.anchor);
    n->setContentSize(g.size);
    n->setScale(g.scaleX, g.scaleY);
    n->setRotation(g.rotation);
    return n;
}

void expectNear(Vec2 got, Vec2 want, const char* what)
{
    // Both checks are non-fatal, so a bad row does not keep later rows from running; the label
    // tells which row failed.
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

} // namespace

// Exact values worked out by hand: rotation is clockwise with y up, so a quarter turn maps the
// node's +x axis onto the parent's -y axis and its +y axis onto +x.
TEST(Transform, NodeToParentForChosenCases)
{
    // Worked through for "anchor, x/y scale and rotation": (40, 20) less the pivot (20, 10) is
    // (20, 10), scaled by (2, 0.5) is (40, 5), turned clockwise is (5, -40), and moved by (100,
    // 100) is (105, 60). Rotating before scaling would give another point, so unequal scales
    // expose a swapped order.
    struct Case {
        const char* name;
        Geometry g;
        Vec2 local, parent;
    } cases[] = {
        {"identity", {{0, 0}, {0, 0}, {10, 10}}, {3, 4}, {3, 4}},
        {"position only", {{100, 50}, {0, 0}, {10, 10}}, {3, 4}, {103, 54}},
        {"anchor puts its point at the position", {{100, 50}, {0.5f, 0.5f}, {40, 20}}, {20, 10}, {100, 50}},
        {"anchor and scale", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2}, {0, 0}, {60, 30}},
        {"quarter turn clockwise, x axis", {{10, 10}, {0, 0}, {40, 20}, 1, 1, 90}, {1, 0}, {10, 9}},
        {"quarter turn clockwise, y axis", {{10, 10}, {0, 0}, {40, 20}, 1, 1, 90}, {0, 1}, {11, 10}},
        {"anticlockwise is negative", {{0, 0}, {0, 0}, {0, 0}, 1, 1, -90}, {1, 0}, {0, 1}},
        {"half turn", {{0, 0}, {0, 0}, {0, 0}, 1, 1, 180}, {2, 1}, {-2, -1}},
        {"anchor, x/y scale and rotation",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, 90},
         {40, 20},
         {105, 60}},
        {"anchor, x/y scale and rotation, origin",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, 90},
         {0, 0},
         {95, 140}},
        {"mirrored", {{50, 0}, {0.5f, 0}, {20, 10}, -1, 1}, {0, 5}, {60, 5}},
    };
    for (auto& c : cases) {
        auto n = makeNode(c.g);
        expectNear(n->toParent(c.local), c.parent, c.name);
        expectNear(n->toWorld(c.local), c.parent, c.name); // no parent: parent space is the world
    }
}

TEST(Transform, NestedNodesComposeParentFirst)
{
    auto parent = makeNode({{200, 300}, {0, 0}, {0, 0}, 2, 2, 90});
    auto child = makeNode({{10, 0}, {0, 0}, {0, 0}});
    parent->addChild(child);
    // (10, 0) in the parent, doubled to (20, 0), turned clockwise to (0, -20), moved by (200, 300).
    expectNear(child->toWorld({0, 0}), {200, 280}, "child origin");
    expectNear(child->toLocal({200, 280}), {0, 0}, "back again");
    auto grandchild = makeNode({{0, 5}, {0, 0}, {0, 0}, 1, 1, -90});
    child->addChild(grandchild);
    // The grandchild's turn undoes the parent's: its +x axis is the world's +x axis again, doubled.
    const Vec2 o = grandchild->toWorld({0, 0});
    // Subtracting the image of the origin removes the translation and leaves how the axis is
    // turned and stretched.
    expectNear(grandchild->toWorld({1, 0}) - o, {2, 0}, "grandchild x axis");
    // (0, 5) is (10, 5) in the parent, doubled to (20, 10), turned clockwise to (10, -20), and
    // moved by (200, 300) to (210, 280).
    expectNear(o, {210, 280}, "grandchild origin");
}

TEST(Transform, ToLocalUndoesToWorldAcrossATree)
{
    // Each row is a chain of three nodes, outermost first. No scale here is zero, because the
    // round trip needs every level to be invertible; mirrored axes, unequal scales and turns
    // beyond a full circle are mixed in.
    const Geometry levels[][3] = {
        {{{30, 40}, {0.5f, 0.5f}, {100, 60}, 1.5f, 0.75f, 33},
         {{-12, 7}, {0, 1}, {8, 8}, 0.5f, 2, -120},
         {{3, 3}, {1, 0}, {5, 9}, 3, 3, 10}},
        {{{0, 0}, {0, 0}, {0, 0}, 1, 1, 0},
         {{100, 0}, {0.5f, 0.5f}, {10, 10}, -1, 1, 45},
         {{0, 0}, {0.5f, 0.5f}, {4, 4}, 1, -2, 270}},
        {{{768, 1024}, {1, 1}, {768, 1024}, 0.1f, 0.1f, 720},
         {{5, 5}, {0.25f, 0.75f}, {20, 40}, 4, 4, 1},
         {{-1, -1}, {0, 0}, {1, 1}, 1, 1, 359}},
    };
    for (auto& lv : levels) {
        auto a = makeNode(lv[0]), b = makeNode(lv[1]), c = makeNode(lv[2]);
        a->addChild(b);
        b->addChild(c);
        for (Vec2 p : {Vec2{0, 0}, Vec2{1, 2}, Vec2{-50, 13.5f}, Vec2{400, -300}}) {
            const Vec2 back = c->toLocal(c->toWorld(p));
            // The allowed error grows with the coordinate, as float rounding does: 0.002 at 0, but
            // about 0.8 at 400. The added 1 keeps the bound above zero for a coordinate of 0.
            EXPECT_NEAR(back.x, p.x, 2e-3 * (1 + std::abs(p.x)));
            EXPECT_NEAR(back.y, p.y, 2e-3 * (1 + std::abs(p.y)));
        }
        // The world transform is the parent chain applied in order.
        const Vec2 p{7, -3};
        expectNear(c->toWorld(p), a->toParent(b->toParent(c->toParent(p))), "chain");
    }
}

TEST(Transform, BoundingBoxIsInParentSpace)
{
    // For "everything" the corners lie (±20, ±10) from the pivot, scale to (±40, ±5), and swap
    // axes in the quarter turn to (±5, ±40). Around (100, 100) that gives a box from (95, 60), 10
    // wide and 80 high.
    struct Case {
        const char* name;
        Geometry g;
        Rect box;
    } cases[] = {
        {"plain", {{10, 20}, {0, 0}, {30, 40}}, {10, 20, 30, 40}},
        {"centred and scaled", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2}, {60, 30, 80, 40}},
        {"quarter turn", {{10, 10}, {0, 0}, {40, 20}, 1, 1, 90}, {10, -30, 20, 40}},
        {"everything", {{100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, 90}, {95, 60, 10, 80}},
        {"negative scale", {{0, 0}, {0, 0}, {10, 10}, -2, 1}, {-20, 0, 20, 10}},
        {"empty", {{5, 6}, {0.5f, 0.5f}, {0, 0}}, {5, 6, 0, 0}},
    };
    for (auto& c : cases) {
        auto parent = makeNode({{1000, 1000}, {0, 0}, {0, 0}, 3, 3, 45}); // must not matter
        auto n = makeNode(c.g);
        parent->addChild(n);
        const Rect b = n->boundingBox();
        EXPECT_NEAR(b.minX(), c.box.minX(), 1e-4) << c.name;
        EXPECT_NEAR(b.minY(), c.box.minY(), 1e-4) << c.name;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-4) << c.name;
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-4) << c.name;
    }
}

// Hit tests take points on the edges as inside; quarter turns are common for laid-out art, and a
// touch exactly on such a node's edge must still hit.
TEST(Transform, BoundingBoxEdgesHitExactly)
{
    struct Case {
        const char* name;
        Geometry g;
        // Points on the box's outline, corners included. The check has no tolerance, so a tiny
        // rounding residue from the sine or cosine of a quarter turn would be enough to push one
        // outside.
        Vec2 onEdge[4];
    } cases[] = {
        {"plain", {{10, 20}, {0, 0}, {30, 40}}, {{10, 20}, {40, 60}, {10, 60}, {40, 30}}},
        {"centred", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2}, {{60, 30}, {140, 70}, {100, 30}, {60, 70}}},
        {"quarter turn", {{10, 10}, {0, 0}, {40, 20}, 1, 1, 90}, {{10, -30}, {30, 10}, {10, 10}, {30, -30}}},
        {"three quarters",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, -270},
         {{95, 60}, {105, 140}, {95, 140}, {105, 100}}},
        {"half turn", {{0, 0}, {0, 0}, {40, 20}, 1, 1, 180}, {{-40, -20}, {0, 0}, {-40, 0}, {0, -20}}},
        {"long quarter turn",
         {{0, 0}, {0, 0.5f}, {101, 20}, 1, 1, 90},
         {{-10, -101}, {10, 0}, {10, -101}, {-10, 0}}},
        {"five quarters",
         {{0, 0}, {0, 0.5f}, {101, 20}, 1, 1, 450},
         {{-10, -101}, {10, 0}, {10, -101}, {-10, 0}}},
    };
    for (auto& c : cases) {
        auto n = makeNode(c.g);
        const Rect b = n->boundingBox();
        for (Vec2 p : c.onEdge)
            EXPECT_TRUE(b.contains(p)) << c.name << " at " << p.x << "," << p.y;
        // Sits at mid height, so only the right edge can exclude it. This keeps a box padded by
        // 0.01 or more from passing the edge checks.
        const Vec2 outside{b.maxX() + 0.01f, b.midY()};
        EXPECT_FALSE(b.contains(outside)) << c.name;
    }
}

TEST(Transform, DegenerateScaleDoesNotBreakConversion)
{
    // A zero scale has no inverse: undoing it by plain division would compute (15 - 10) / 0, which
    // is infinite.
    auto n = makeNode({{10, 10}, {0, 0}, {10, 10}, 0, 0});
    const Vec2 p = n->toLocal({15, 15});
    EXPECT_FALSE(std::isinf(p.x));
    EXPECT_EQ(n->boundingBox().size.width, 0);
}
