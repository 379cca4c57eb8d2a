// Token files: created with a new token readable by the owner only, read back the same, refused
// when the group or others may read them; tokens compared in full.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "server/AccessTokens.h"

namespace korvo::server {
namespace {

// The token sits in a "korvo" folder that does not exist yet, so the loader has to make the parent
// folder as well as the file.
TEST(TokenFileTest, AMissingFileIsCreatedPrivateAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvo/korvod.token"));
    const TokenLoad created = LoadOrCreateToken(path);
    ASSERT_TRUE(created.error.isEmpty()) << qPrintable(created.error);
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.token.size(), 64);
    // Qt reports the current user's rights as separate User bits beside the Owner bits. They are
    // masked out, so any group, other or execute bit left over fails the comparison.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    const TokenLoad again = LoadOrCreateToken(path);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.token, created.token);
    EXPECT_NE(LoadOrCreateToken(dir.filePath(QStringLiteral("other"))).token, created.token);
}

TEST(TokenFileTest, AFileOthersMayReadIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t"));
    ASSERT_TRUE(LoadOrCreateToken(path).error.isEmpty());
    // The file already holds a good token, so the one extra read bit is the only possible cause of
    // refusal. Each pass sets the whole mode afresh, which tests group and others separately.
    for (const auto extra : {QFile::ReadGroup, QFile::ReadOther}) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | extra);
        const TokenLoad load = LoadOrCreateToken(path);
        EXPECT_FALSE(load.error.isEmpty());
        EXPECT_TRUE(load.token.isEmpty());
    }
}

TEST(TokenFileTest, OnlyTheWholeTokenGivesItsRole) {
    const AccessTokens tokens(QByteArray(64, 'a'), QByteArray(64, 'b'));
    EXPECT_EQ(tokens.RoleOfHeader("Bearer " + QByteArray(64, 'a')), Role::Full);
    EXPECT_EQ(tokens.RoleOfHeader("Bearer " + QByteArray(64, 'b')), Role::Panel);
    // One byte short, one byte long, empty, and the right length with only the last byte
    // different: a comparison that stops early or accepts a prefix would pass one of these.
    for (const QByteArray& wrong : {QByteArray(63, 'a'), QByteArray(65, 'a'), QByteArray(),
                                    QByteArray(64, 'a').replace(63, 1, "c")}) {
        EXPECT_EQ(tokens.RoleOfHeader("Bearer " + wrong), Role::None) << wrong.constData();
    }
    EXPECT_EQ(tokens.RoleOfHeader(QByteArray(64, 'a')), Role::None);  // no "Bearer "
}

}  // namespace
}  // namespace korvo::server
