// Saving a file over an existing one: through symbolic links, keeping permissions, refusing
// what must not be replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "files/AtomicFile.h"

namespace korvo::files {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kNew = {'n', 'e', 'w'};

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            fs::temp_directory_path() / ("korvo-atomic-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    std::string Make(const std::string& name, const std::string& text, fs::perms perms) const {
        const std::string path = PathOf(name);
        std::ofstream(path) << text;
        fs::permissions(path, perms);
        return path;
    }

    static std::string Contents(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    int Entries() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(AtomicFileTest, WritesThroughSymbolicLinksAndKeepsThePermissions) {
    const auto target = Make("real.qv", "old", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(PathOf("links"));
    fs::create_symlink("../real.qv", PathOf("links/relative.qv"));
    fs::create_symlink(PathOf("links/relative.qv"), PathOf("chain.qv"));

    ASSERT_TRUE(WriteFileAtomically(PathOf("chain.qv"), kNew).Ok());
    EXPECT_EQ(Contents(target), "new");
    EXPECT_TRUE(fs::is_symlink(PathOf("chain.qv")));
    EXPECT_TRUE(fs::is_symlink(PathOf("links/relative.qv")));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);  // a private file stays private
    EXPECT_EQ(Entries(), 3);  // real.qv, links, chain.qv: no temporary left behind

    // A link to a file that does not exist yet creates that file.
    fs::create_symlink("later.qv", PathOf("dangling.qv"));
    ASSERT_TRUE(WriteFileAtomically(PathOf("dangling.qv"), kNew).Ok());
    EXPECT_EQ(Contents(PathOf("later.qv")), "new");
    EXPECT_TRUE(fs::is_symlink(PathOf("dangling.qv")));
}

TEST_F(AtomicFileTest, RefusesReadOnlyAndNonRegularTargets) {
    const auto readOnly = Make("locked.qv", "old", fs::perms::owner_read);
    fs::create_symlink(readOnly, PathOf("to-locked.qv"));
    fs::create_directory(PathOf("folder.qv"));
    struct Case {
        std::string path;
        FileStatus status;
    } cases[] = {{readOnly, FileStatus::ReadOnly},
                 {PathOf("to-locked.qv"), FileStatus::ReadOnly},
                 {PathOf("folder.qv"), FileStatus::NotRegular},
                 {"/dev/null", FileStatus::NotRegular},
                 {PathOf("no-such-folder/x.qv"), FileStatus::Failed}};
    for (const Case& c : cases) {
        EXPECT_EQ(CheckWriteTarget(c.path).status,
                  c.status == FileStatus::Failed ? FileStatus::Ok : c.status)
            << c.path;
        const FileResult result = WriteFileAtomically(c.path, kNew);
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_EQ(result.error.empty(), c.status != FileStatus::Failed) << c.path;
    }
    EXPECT_EQ(Contents(readOnly), "old");
    EXPECT_EQ(fs::status(readOnly).permissions() & fs::perms::all, fs::perms::owner_read);
    EXPECT_EQ(Entries(), 3);
}

// Whatever the limit, a read takes what the file holds, and one byte more than the limit at most
// (so a caller can tell an oversized file); a limit far above the file costs no memory.
TEST_F(AtomicFileTest, ReadsAtMostOneByteOverTheLimit) {
    struct Case {
        std::size_t size;
        std::size_t limit;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, 10, 0},
        {10, 10, 10},
        {11, 10, 11},
        {50, 10, 11},
        {40000, 1 << 20, 40000},        // read in more than one piece
        {20000, 16384, 16385},
        {5, std::size_t{1} << 40, 5},  // a terabyte limit
    };
    for (const Case& c : cases) {
        std::string text(c.size, 'x');
        for (std::size_t i = 0; i < c.size; ++i) {
            text[i] = static_cast<char>('a' + i % 26);
        }
        const auto path = Make("read.bin", text, fs::perms::owner_read | fs::perms::owner_write);
        std::vector<std::uint8_t> out = {1, 2, 3};
        ASSERT_TRUE(ReadFileLimited(path, c.limit, out).Ok()) << c.size << " " << c.limit;
        EXPECT_EQ(std::string(out.begin(), out.end()), text.substr(0, c.expected))
            << c.size << " " << c.limit;
    }
}

}  // namespace
}  // namespace korvo::files
