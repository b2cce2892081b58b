/*
 * Links the engine and checks that Node::create gives a usable node.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds) { EXPECT_TRUE(engine::Node::create()); }
