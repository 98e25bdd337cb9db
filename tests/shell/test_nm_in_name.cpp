// The rule that decides whether a name can become a player's file name.
#include "records/player_name.h"

#include <gtest/gtest.h>

namespace pako {
namespace {

TEST(PlayerName, ProblemsByName)
{
    struct Case { QString name; NameProblem problem; };
    const Case cases[] = {
        {"taro", NameProblem::None},
        {"たろう", NameProblem::None},
        {"ﾀﾛｳ", NameProblem::None},
        {"う ま", NameProblem::None},          // a space inside is fine
        {"a.b", NameProblem::None},
        {"①Ⅱ～", NameProblem::None},          // code page 932 has them
        {"ぴこ〜", NameProblem::None},          // the JIS wave dash, stored as Windows stores it
        {"", NameProblem::Empty},
        {"a/b", NameProblem::ForbiddenCharacter},
        {"a\\b", NameProblem::ForbiddenCharacter},
        {"a:b", NameProblem::ForbiddenCharacter},
        {"*", NameProblem::ForbiddenCharacter},
        {"?", NameProblem::ForbiddenCharacter},
        {"\"", NameProblem::ForbiddenCharacter},
        {"<", NameProblem::ForbiddenCharacter},
        {">", NameProblem::ForbiddenCharacter},
        {"|", NameProblem::ForbiddenCharacter},
        {"a\nb", NameProblem::ForbiddenCharacter},
        {QString("a") + QChar(0x1f), NameProblem::ForbiddenCharacter},
        {QString("a") + QChar(0x85) + "b", NameProblem::ForbiddenCharacter},
        {".", NameProblem::EdgeSpaceOrDot},
        {"..", NameProblem::EdgeSpaceOrDot},
        {" a", NameProblem::EdgeSpaceOrDot},
        {"a ", NameProblem::EdgeSpaceOrDot},
        {".a", NameProblem::EdgeSpaceOrDot},
        {"a.", NameProblem::EdgeSpaceOrDot},
        {"\u3000あ", NameProblem::EdgeSpaceOrDot},
        {"é", NameProblem::NotStorable},
        {"😀", NameProblem::NotStorable},
        {"한", NameProblem::NotStorable},
        {QString(QChar(0xD800)) + "a", NameProblem::NotStorable},  // half a surrogate pair
        {QString(251, QChar(u'x')), NameProblem::None},
        {QString(252, QChar(u'x')), NameProblem::TooLong},
        {QString(83, QChar(u'あ')), NameProblem::None},     // 249 bytes of UTF-8
        {QString(84, QChar(u'あ')), NameProblem::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerNameProblem(QStringLiteral("/play/"), c.name), c.problem) << c.name.toStdString();
}

TEST(PlayerName, TheWholePathMustFit)
{
    const QString deep = QStringLiteral("/") + QString(4000, QChar(u'd')) + QStringLiteral("/");
    EXPECT_EQ(playerNameProblem(deep, QString(80, QChar(u'n'))), NameProblem::None);
    EXPECT_EQ(playerNameProblem(deep, QString(100, QChar(u'n'))), NameProblem::TooLong);
}

TEST(PlayerName, EveryRefusalHasAMessage)
{
    for (NameProblem p : {NameProblem::Empty, NameProblem::ForbiddenCharacter, NameProblem::EdgeSpaceOrDot,
                          NameProblem::TooLong, NameProblem::NotStorable}) {
        EXPECT_FALSE(nameProblemTitle(p).isEmpty());
        EXPECT_TRUE(nameProblemText(p).endsWith(u'！'));
    }
    EXPECT_EQ(nameProblemText(NameProblem::Empty), QStringLiteral("なまえをいれてね！"));
    EXPECT_EQ(nameProblemTitle(NameProblem::Empty), QStringLiteral("なまえがはいってません"));
}

}  // namespace
}  // namespace pako
