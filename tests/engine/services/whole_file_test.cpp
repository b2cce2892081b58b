#include "ServiceTestSupport.h"

#include "engine/services/WholeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <sys/stat.h>

using engine::readWholeFile;
using engine::WholeFile;
using services_test::TempDir;
using Outcome = WholeFile::Outcome;
using Kind = WholeFile::Kind;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement, so the text is
    // there for the reader.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(WholeFile, EachKindOfPathHasItsOutcome)
{
    TempDir tmp;
    writeFile(tmp / "ten.txt", "0123456789");
    writeFile(tmp / "empty.txt", "");
    ASSERT_EQ(::mkdir((tmp / "folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        Kind kind;
        Outcome outcome;
        int error;
    };
    const Case cases[] = {
        {tmp / "ten.txt", Kind::Plain, Outcome::Ok, 0},
        {tmp / "empty.txt", Kind::Plain, Outcome::Ok, 0},
        {tmp / "nothing.txt", Kind::Any, Outcome::Missing, ENOENT},
        // A plain file where a folder on the way should be.
        {tmp / "ten.txt/inside", Kind::Any, Outcome::Missing, ENOTDIR},
        {tmp / "folder", Kind::Any, Outcome::NotPlain, EISDIR},
        {tmp / "folder", Kind::Plain, Outcome::NotPlain, EISDIR},
        // A device is read only when any kind of file will do.
        {"/dev/null", Kind::Plain, Outcome::NotPlain, 0},
        {"/dev/null", Kind::Any, Outcome::Ok, 0},
        // A named pipe with no writer: opening it the ordinary way would wait for one for ever.
        {tmp / "pipe", Kind::Plain, Outcome::NotPlain, 0},
        // A device that never ends stops at the limit.
        {"/dev/zero", Kind::Any, Outcome::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WholeFile file = readWholeFile(c.path, 10, c.kind);
        EXPECT_EQ(file.outcome, c.outcome);
        EXPECT_EQ(file.error, c.error);
        if (!file.ok()) {
            EXPECT_TRUE(file.bytes.empty());
        }
    }
    EXPECT_EQ(readWholeFile(tmp / "ten.txt", 10, Kind::Plain).bytes, "0123456789");
}

TEST(WholeFile, TheLimitIsTheLargestSizeRead)
{
    TempDir tmp;
    writeFile(tmp / "ten.txt", "0123456789");
    EXPECT_EQ(readWholeFile(tmp / "ten.txt", 10, Kind::Any).outcome, Outcome::Ok);
    // One byte over is enough to refuse the file, for either kind.
    EXPECT_EQ(readWholeFile(tmp / "ten.txt", 9, Kind::Any).outcome, Outcome::TooLarge);
    EXPECT_EQ(readWholeFile(tmp / "ten.txt", 9, Kind::Plain).outcome, Outcome::TooLarge);
}

} // namespace
