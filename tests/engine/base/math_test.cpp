/*
 * Checks rectangle hit tests and 2D affine transforms against results worked out by hand. The
 * rectangle tests fix that borders belong to the area, and the transform tests fix the order of a
 * product, the inverse and the bounds of a turned rectangle.
 */
#include "engine/base/Math.h"

#include <gtest/gtest.h>

using engine::Affine;
using engine::Rect;
using engine::Vec2;

TEST(Rect, EdgesCountAsInside)
{
    // Given as x, y, width, height, so it spans 10 to 40 and 20 to 60.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},       {{40, 60}, true},       {{10, 60}, true},
        {{40, 20}, true},       {{25, 40}, true},       {{9.999f, 40}, false},
        {{40.001f, 40}, false}, {{25, 19.999f}, false}, {{25, 60.001f}, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(r.midX(), 25);
    EXPECT_EQ(r.midY(), 40);
}

TEST(Rect, IntersectsIncludingTouchingEdges)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.intersects({10, 10, 5, 5}));
    EXPECT_TRUE(r.intersects({2, 2, 1, 1}));
    EXPECT_FALSE(r.intersects({10.5f, 0, 5, 5}));
    // This one ends at y = -1, a gap of 1 below the rectangle.
    EXPECT_FALSE(r.intersects({0, -6, 5, 5}));
}

TEST(Affine, ProductAppliesTheRightOperandFirst)
{
    Affine scale;
    scale.a = 2;
    scale.d = 3;
    Affine move;
    move.tx = 10;
    move.ty = -5;
    const Vec2 p{1, 1};
    // Scaling first gives (2, 3), then the move gives (12, -2). The other order moves to (11, -4)
    // and scales to (22, -12).
    EXPECT_EQ((move * scale).apply(p), (Vec2{12, -2}));
    EXPECT_EQ((scale * move).apply(p), (Vec2{22, -12}));
}

TEST(Affine, InverseUndoesTheTransform)
{
    // The determinant is 0.5 * 0.25 - (-1.5 * 2) = 3.125, so an inverse exists.
    Affine m{0.5f, -1.5f, 2.0f, 0.25f, 7, -3};
    const Affine inv = m.inverted();
    for (Vec2 p : {Vec2{0, 0}, Vec2{3, 4}, Vec2{-100, 55}}) {
        const Vec2 back = inv.apply(m.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST(Affine, RectBoundsAfterRotation)
{
    // A quarter turn: (x, y) -> (-y, x).
    const Affine quarter{0, 1, -1, 0, 0, 0};
    // x from 1 to 5 and y from 2 to 8 become x from -8 to -2 and y from 1 to 5.
    const Rect r = quarter.applyToRect({1, 2, 4, 6});
    EXPECT_EQ(r, (Rect{-8, 1, 6, 4}));
}
