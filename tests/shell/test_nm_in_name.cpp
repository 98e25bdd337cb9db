// The rule that decides whether a name can become a player's file name.
#include "records/player_file.h"
#include "records/player_name.h"
#include "records/review_file.h"
#include "settings/settings_record.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pako {
namespace {

TEST(PlayerName, ProblemsByName)
{
    struct Case {
        QString name;
        NameProblem problem;
    };
    const Case cases[] = {
        {"taro", NameProblem::None},
        {"たろう", NameProblem::None},
        {"ﾀﾛｳ", NameProblem::None},
        {"う ま", NameProblem::None},  // a space inside is fine
        {"a.b", NameProblem::None},
        {"①Ⅱ～", NameProblem::None},    // code page 932 has them
        {"ぴこ〜", NameProblem::None},  // the JIS wave dash, stored as Windows stores it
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
        // name + ".dat" + the 7 bytes of a save's temporary name: 255 bytes at most
        {QString(244, QChar(u'x')), NameProblem::None},
        {QString(245, QChar(u'x')), NameProblem::TooLong},
        {QString(81, QChar(u'あ')), NameProblem::None},  // 243 bytes of UTF-8
        {QString(82, QChar(u'あ')), NameProblem::TooLong},
        {QString(80, QChar(u'あ')) + "abcd", NameProblem::None},
        {QString(80, QChar(u'あ')) + "abcde", NameProblem::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerNameProblem(QStringLiteral("/play/"), c.name), c.problem) << c.name.toStdString();
}

TEST(PlayerName, TheWholePathMustFit)
{
    const QString deep = QStringLiteral("/") + QString(4000, QChar(u'd')) + QStringLiteral("/");
    EXPECT_EQ(playerNameProblem(deep, QString(80, QChar(u'n'))), NameProblem::None);
    EXPECT_EQ(playerNameProblem(deep, QString(100, QChar(u'n'))), NameProblem::TooLong);
    // 4095 bytes with the save's temporary name: deep (4002) + 82 n + ".dat" is 4088, + 7.
    EXPECT_EQ(playerNameProblem(deep, QString(82, QChar(u'n'))), NameProblem::None);
    EXPECT_EQ(playerNameProblem(deep, QString(83, QChar(u'n'))), NameProblem::TooLong);
}

// Every name the rule accepts can be saved, up to the longest: its data file and its review
// file are written and read back, in a real folder (names of 240 to 260 bytes, in ASCII and
// in three-byte hiragana).
TEST(PlayerName, EveryAcceptedNameCanBeSaved)
{
    QTemporaryDir dir;
    const QString appPath = dir.path() + u'/';
    int accepted = 0;
    for (const QString& unit : {QStringLiteral("x"), QStringLiteral("あ")}) {
        for (int bytes = 240; bytes <= 260; ++bytes) {
            QString name = QString(bytes / int(unit.toUtf8().size()), unit.front());
            while (name.toUtf8().size() < bytes)
                name += u'y';
            if (playerNameProblem(appPath, name) != NameProblem::None)
                continue;
            ++accepted;
            SCOPED_TRACE(QString::number(name.toUtf8().size()).toStdString() + " bytes");
            AppState s;
            s.session.AppPath = appPath;
            s.session.UserNM = name;
            s.session.UserFile = appPath + name + QStringLiteral(".dat");
            Dat_Default(s.player, s.session);
            EXPECT_TRUE(Dat_Write(s.session, s.player));
            EXPECT_TRUE(Dat_Read(s.session, s.player));
            EXPECT_TRUE(Wrg_Read(s.review, s.session));
            s.review.WrongQues.push_back(QuesRec{1, 2, 3, QStringLiteral("1+2"), 0});
            s.review.WrongCnt = 1;
            EXPECT_TRUE(Wrg_Write(s.review));
        }
    }
    EXPECT_EQ(accepted, 2 * (244 - 240 + 1));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2 * accepted);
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
