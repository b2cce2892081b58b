/*
 * Tests the TeskData store: its defaults, its single instance, the refilling of its lists, the app
 * list and the ownership of nail pictures. The fixture destroys the store before and after each
 * test, so no test sees values left by another. The string splitter is static and needs no store,
 * so a table of SplitCase rows drives it through its own parameterized suite.
 */
#include "app/TeskData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TeskDataTest : public ::testing::Test {
protected:
    void SetUp() override { TeskData::destroyInstance(); }
    void TearDown() override { TeskData::destroyInstance(); }
};

TEST_F(TeskDataTest, FreshStoreHasTheDefaults)
{
    TeskData* d = TeskData::getInstance();
    EXPECT_FALSE(d->getFirstHome());
    EXPECT_FALSE(d->getBannerVisible());
    EXPECT_FALSE(d->getBannerSuccess());
    EXPECT_FALSE(d->getBannerClose());
    EXPECT_TRUE(d->getBannerCloseTime());
    EXPECT_EQ(d->getDrawZhiJiaNum(), 1);
    EXPECT_TRUE(d->getAppList().empty());

    // An ASSERT, so a wrong size ends the test before the elements are looked at.
    ASSERT_EQ(d->ZhiJiaList.size(), 10u);
    for (const auto& nail : d->ZhiJiaList)
        EXPECT_FALSE(nail);
    // The lengths matter beyond this test: ShowView skips a place whose tag exceeds its record's
    // length, so with two entries a third tattoo place would stay empty.
    EXPECT_EQ(d->ShouShiList, std::vector<int32_t>(2, 0));
    EXPECT_EQ(d->WenShenList, std::vector<int32_t>(2, 0));
    EXPECT_EQ(d->JieZhiList, std::vector<int32_t>(8, 0));
    EXPECT_EQ(d->ZuanShiList, std::vector<int32_t>(10, 0));
}

TEST_F(TeskDataTest, IsOneInstanceUntilDestroyed)
{
    TeskData* d = TeskData::getInstance();
    d->setDrawZhiJiaNum(16);
    EXPECT_EQ(TeskData::getInstance(), d);
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 16);
    TeskData::destroyInstance();
    // Checks the value and not the address, because a new store may be allocated where the old one
    // was.
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 1);
}

struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. Without it a row would be printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << "'" << c.text << "'_by_'" << c.separator << "'"; }

class StringVectorTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringVectorTest, SplitsAtEverySeparator)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(TeskData::getStringVector(c.text, c.separator), c.pieces) << "text '" << c.text << "'";
}

// Each separator ends a piece, even an empty one, while the rest after the last separator counts
// only if it is not empty. So "a,b," gives two pieces, ",a" gives an empty one and "a", and ",,"
// gives two empty ones.
INSTANTIATE_TEST_SUITE_P(
    Table, StringVectorTest,
    ::testing::Values(SplitCase{"a,b,c", ",", {"a", "b", "c"}}, SplitCase{"a,,b", ",", {"a", "", "b"}},
                      SplitCase{",a", ",", {"", "a"}}, SplitCase{"a,b,", ",", {"a", "b"}},
                      SplitCase{"", ",", {}}, SplitCase{",", ",", {""}}, SplitCase{",,", ",", {"", ""}},
                      SplitCase{"abc", ",", {"abc"}}, SplitCase{"com.a::com.b::", "::", {"com.a", "com.b"}},
                      // a separator longer than the rest of the text never matches there
                      SplitCase{"a:", "::", {"a:"}},
                      // byte-wise: a multi-byte character is split like any other bytes
                      SplitCase{"\xE7\xBE\x8E,x", ",", {"\xE7\xBE\x8E", "x"}},
                      // the mend: an empty separator gives the whole text instead of looping
                      SplitCase{"a,b", "", {"a,b"}}, SplitCase{"", "", {}}));

TEST_F(TeskDataTest, ClearsRefillTheirListsWhateverTheirLength)
{
    TeskData* d = TeskData::getInstance();
    // One list is made too short and the other too long; clearing must restore the lengths 8 and
    // 10 as well as the zeros.
    d->JieZhiList = {3, 4};
    d->ZuanShiList.assign(25, 7);
    d->onClearJieZhi();
    d->onClearZuanShi();
    EXPECT_EQ(d->JieZhiList, std::vector<int32_t>(8, 0));
    EXPECT_EQ(d->ZuanShiList, std::vector<int32_t>(10, 0));
}

TEST_F(TeskDataTest, AppListIsReplacedWholeAndHandedOutAsACopy)
{
    TeskData* d = TeskData::getInstance();
    d->setAppList({"com.a", "com.b"});
    auto copy = d->getAppList();
    copy.push_back("com.c");
    EXPECT_EQ(d->getAppList(), (std::vector<std::string>{"com.a", "com.b"}));

    // The second list is shorter, so an entry left over from the first would show.
    d->setAppList({"com.z"});
    EXPECT_EQ(d->getAppList(), std::vector<std::string>{"com.z"});
}

TEST_F(TeskDataTest, NailListHoldsThePicturesAlive)
{
    engine::Node* raw = nullptr;
    {
        engine::Ref<engine::Node> nail = engine::Node::create();
        raw = nail.get();
        TeskData::getInstance()->ZhiJiaList[4] = nail;
    }
    // The local Ref is gone, so the one remaining reference is the list's, and it alone keeps raw
    // valid.
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_EQ(TeskData::getInstance()->ZhiJiaList[4].get(), raw);

    // Clearing the slot must destroy the node, which the count of live objects shows. From then on
    // raw dangles and is not read again.
    int64_t before = engine::Object::liveCount();
    TeskData::getInstance()->ZhiJiaList[4] = nullptr;
    EXPECT_EQ(engine::Object::liveCount(), before - 1);
}

} // namespace
