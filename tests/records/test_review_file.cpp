#include "tests/support/modes.h"
#include "records/coded_text.h"
#include "records/review_file.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako;
using pako::test::fileBytes;
using pako::test::hex;
using pako::test::putFileBytes;

namespace {

QuesRec q(int16_t a, int16_t b, const char16_t* op, int16_t status = 0)
{
    const int16_t ans = op[0] == u'+' ? int16_t(a + b) : int16_t(a - b);
    return QuesRec{a, b, ans, QString::number(a) + QString::fromUtf16(op) + QString::number(b), status};
}

QuesRec stored(const QuesRec& r)
{
    QuesRec c = r;
    c.Status = 0;
    return c;
}

std::vector<QuesRec> listOf(std::initializer_list<QuesRec> entries)
{
    std::vector<QuesRec> v(1);
    for (const QuesRec& e : entries)
        v.push_back(stored(e));
    return v;
}

QByteArray bytesOf(const std::vector<QuesRec>& list, int32_t count)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writeReviewList(buf, list, count);
    return bytes;
}

std::vector<QuesRec> readBytes(QByteArray bytes, bool* complete = nullptr)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return readReviewList(buf, complete);
}

// A player in a temporary working folder, in the given mode.
struct Player {
    QTemporaryDir dir;
    AppState s;
    explicit Player(const char* mode)
    {
        s.session.AppPath = dir.path() + u'/';
        s.session.UserNM = QStringLiteral("はなこ");
        s.session.Play_Mode = test::modeOf(mode);
    }
    QString file() const { return dir.filePath(QStringLiteral("はなこ.wrg")); }
    void race(std::initializer_list<QuesRec> questions)
    {
        s.questions.Ques.assign(1, QuesRec{});
        s.questions.Ques.insert(s.questions.Ques.end(), questions);
        s.questions.QuesCnt = static_cast<int32_t>(questions.size());
    }
};

}  // namespace

// The stored 7+2 is the 20 bytes of the format; an empty list is four zero bytes.
TEST(ReviewFile, EntriesAreByteForByteTheWindowsOnes)
{
    EXPECT_EQ(bytesOf(listOf({q(7, 2, u"+")}), 1).toHex(' '),
              hex("01 00 00 00 07 00 02 00 09 00 03 00 37 00 00 00 2B 00 00 00 32 00 00 00").toHex(' '));
    EXPECT_EQ(bytesOf(listOf({}), 0).toHex(' '), hex("00 00 00 00").toHex(' '));
    // A count larger than the list writes only what is there, with a count that matches.
    EXPECT_EQ(bytesOf(listOf({q(7, 2, u"+")}), 5).left(4), hex("01 00 00 00"));
}

TEST(ReviewFile, RoundTripKeepsOrderAndDuplicates)
{
    const std::vector<QuesRec> list =
        listOf({q(7, 2, u"+"), q(9, 4, u"-"), q(7, 2, u"+"), QuesRec{6, 3, 2, QStringLiteral("6÷3"), 0}});
    bool complete = false;
    const std::vector<QuesRec> read = readBytes(bytesOf(list, 4), &complete);
    EXPECT_EQ(read, list);
    EXPECT_TRUE(complete);
    // A long list repeats its sums: equal texts are held once, different ones stay apart.
    EXPECT_TRUE(read[1].QText.isSharedWith(read[3].QText));
    EXPECT_FALSE(read[1].QText.isSharedWith(read[2].QText));
}

// A count that promises more than the file holds keeps the complete entries and never
// allocates from the count; a negative count is an empty list.
TEST(ReviewFile, ACountBeyondTheContentsKeepsTheCompleteEntries)
{
    const std::vector<QuesRec> three = listOf({q(1, 1, u"+"), q(12, 5, u"-"), q(3, 4, u"+")});
    const QByteArray whole = bytesOf(three, 3);
    // Entry ends: 4 + (8 + 4*3) = 24, 24 + (8 + 4*4) = 48, 48 + 20 = 68.
    for (int len = 0; len <= whole.size(); ++len) {
        const size_t expected = len >= 68 ? 3 : len >= 48 ? 2 : len >= 24 ? 1 : 0;
        bool complete = true;
        const std::vector<QuesRec> got = readBytes(whole.left(len), &complete);
        ASSERT_EQ(got.size(), expected + 1) << len;
        EXPECT_EQ(complete, len == whole.size()) << len;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), three.begin())) << len;
    }

    QByteArray huge = whole;
    huge.replace(0, 4, hex("FF FF FF 7F"));
    bool complete = true;
    EXPECT_EQ(readBytes(huge, &complete), three);
    EXPECT_FALSE(complete);

    QByteArray negative = whole;
    negative.replace(0, 4, hex("FF FF FF FF"));
    EXPECT_EQ(readBytes(negative).size(), 1u);
}

// A list is read whole or refused: a file that does not hold every question its count promises
// loads nothing, reports the failure and stays as it was, so that no save can go over it with
// what could be read. Cut short by a damaged count or a damaged text length, the same.
TEST(ReviewFile, AListThatIsNotWholeIsRefusedAndLeftAsItIs)
{
    const std::vector<QuesRec> three = listOf({q(1, 1, u"+"), q(12, 5, u"-"), q(3, 4, u"+")});
    const QByteArray whole = bytesOf(three, 3);  // entries at 4, 24 and 48; 68 bytes
    auto with = [&whole](int at, const char* bytes) { return QByteArray(whole).replace(at, 4, hex(bytes)); };
    auto withShort = [&whole](int at, const char* bytes) { return QByteArray(whole).replace(at, 2, hex(bytes)); };
    struct Row {
        const char* what;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"an empty file", QByteArray()},
        {"half a count", hex("03 00")},
        {"count -1", with(0, "FF FF FF FF")},
        {"count 0x80000003 (one flipped bit)", with(0, "03 00 00 80")},
        {"count 0x40000003", with(0, "03 00 00 40")},
        {"count 4 for three questions", with(0, "04 00 00 00")},
        {"cut inside the last question", whole.left(60)},
        {"a negative text length in question 2", withShort(24 + 6, "FF FF")},
        {"a text length in question 2 beyond the file", withShort(24 + 6, "00 40")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Player p(" B");
        ASSERT_TRUE(putFileBytes(p.file(), row.bytes));
        p.s.review.WrongQues = three;
        p.s.review.WrongCnt = 3;
        EXPECT_FALSE(Wrg_Read(p.s.review, p.s.session));
        EXPECT_EQ(p.s.review.WrongCnt, 0);
        EXPECT_EQ(p.s.review.WrongQues.size(), 1u);
        EXPECT_EQ(p.s.review.Wrg_File, p.file());
        EXPECT_EQ(fileBytes(p.file()), row.bytes);
    }
}

// A question text with codes that are no characters is written back with the bytes it had.
TEST(ReviewFile, AListReadAndSavedUnchangedKeepsEveryByte)
{
    Player p(" B");
    const QByteArray odd =
        hex("01 00 00 00 07 00 02 00 09 00 04 00"
            "37 00 00 00 FD 00 00 00 40 85 FF FF 32 00 00 00");
    ASSERT_TRUE(putFileBytes(p.file(), odd));
    ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
    ASSERT_EQ(p.s.review.WrongCnt, 1);
    ASSERT_TRUE(Wrg_Write(p.s.review));
    EXPECT_EQ(fileBytes(p.file()).toHex(' '), odd.toHex(' '));
}

// A player without a review file gets the four-byte empty file; an existing one is loaded
// (bytes after its last question, which the Windows program leaves when a list shrinks, are
// ignored), and a folder in its place is refused.
TEST(ReviewFile, WrgReadLoadsOrCreates)
{
    Player p(" B");
    ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
    EXPECT_EQ(p.s.review.Wrg_File, p.file());
    EXPECT_EQ(p.s.review.WrongCnt, 0);
    EXPECT_EQ(fileBytes(p.file()), hex("00 00 00 00"));

    const std::vector<QuesRec> two = listOf({q(7, 2, u"+"), q(5, 5, u"-")});
    const QByteArray bytes = bytesOf(two, 2) + bytesOf(listOf({q(1, 1, u"+")}), 1).mid(4);
    ASSERT_TRUE(putFileBytes(p.file(), bytes));
    ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
    EXPECT_EQ(p.s.review.WrongCnt, 2);
    EXPECT_EQ(p.s.review.WrongQues, two);
    EXPECT_EQ(fileBytes(p.file()), bytes);  // reading never rewrites

    Player folder("WB");
    ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("はなこ.wrg")));
    folder.s.review.WrongQues = two;
    folder.s.review.WrongCnt = 2;
    EXPECT_FALSE(Wrg_Read(folder.s.review, folder.s.session));
    EXPECT_EQ(folder.s.review.WrongCnt, 0);
    EXPECT_EQ(folder.s.review.WrongQues.size(), 1u);
}

// Review mode keeps exactly the questions not cleared (missed, or never reached), in their
// order; study mode appends the missed ones behind the stored ones, duplicates included.
TEST(ReviewFile, WrgUpdateRebuildsInReviewAndExtendsInStudy)
{
    const QuesRec a = q(1, 2, u"+"), b = q(3, 4, u"+"), c = q(9, 1, u"-"), d = q(2, 2, u"+"), e = q(8, 3, u"-");
    struct Case {
        const char* what;
        const char* mode;
        std::vector<QuesRec> before;
        std::vector<QuesRec> raced;
        std::vector<QuesRec> after;
    };
    auto with = [](QuesRec r, int16_t status) {
        r.Status = status;
        return r;
    };
    const std::vector<Case> cases = {
        {"review, 3 of 5 right",
         "WB",
         listOf({a, b, c, d, e}),
         {with(a, 9), with(b, 1), with(c, 9), with(d, 0), with(e, 9)},
         listOf({b, d})},
        {"review, all right", "WB", listOf({a, b}), {with(a, 9), with(b, 9)}, listOf({})},
        {"review, both copies must clear", "WB", listOf({a, a}), {with(a, 9), with(a, 1)}, listOf({a})},
        {"review, list longer than the race",
         "WB",
         listOf({a, b, c, d, e}),
         {with(a, 9), with(b, 1), with(c, 9)},
         listOf({b, d, e})},
        {"study appends missed",
         " B",
         listOf({a, b}),
         {with(c, 1), with(d, 9), with(e, 0), with(a, 1)},
         listOf({a, b, c, a})},
        {"study, nothing missed", " B", listOf({a}), {with(b, 9)}, listOf({a})},
        {"game adds nothing", " G", listOf({a}), {with(b, 1)}, listOf({a})},
        {"high score adds nothing", "HB", listOf({a}), {with(b, 1)}, listOf({a})},
    };
    for (const Case& cs : cases) {
        Player p(cs.mode);
        p.s.review.Wrg_File = p.file();
        p.s.review.WrongQues = cs.before;
        p.s.review.WrongCnt = static_cast<int32_t>(cs.before.size()) - 1;
        p.s.questions.Ques.assign(1, QuesRec{});
        p.s.questions.Ques.insert(p.s.questions.Ques.end(), cs.raced.begin(), cs.raced.end());
        p.s.questions.QuesCnt = static_cast<int32_t>(cs.raced.size());
        EXPECT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode)) << cs.what;
        EXPECT_EQ(p.s.review.WrongQues, cs.after) << cs.what;
        EXPECT_EQ(p.s.review.WrongCnt, static_cast<int32_t>(cs.after.size()) - 1) << cs.what;
        const bool writes = test::modeOf(cs.mode) == PlayMode::Review || test::modeOf(cs.mode) == PlayMode::Study;
        EXPECT_EQ(fileBytes(p.file()), writes ? bytesOf(cs.after, p.s.review.WrongCnt) : QByteArray()) << cs.what;
    }
}

// Two study races in a row add to the same list, and a later review sees both.
TEST(ReviewFile, StudyRacesAccumulateAcrossRacesAndReloads)
{
    Player p(" B");
    ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
    p.race({q(7, 2, u"+", 1), q(1, 1, u"+", 9)});
    ASSERT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode));
    p.race({q(7, 2, u"+", 1), q(4, 3, u"-", 1)});
    ASSERT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode));

    AppState review = p.s;
    review.session.Play_Mode = PlayMode::Review;
    ASSERT_TRUE(Wrg_Read(review.review, review.session));
    EXPECT_EQ(review.review.WrongQues, listOf({q(7, 2, u"+"), q(7, 2, u"+"), q(4, 3, u"-")}));
}

// A save that cannot be made (read-only folder, full disk) fails and keeps the old file.
TEST(ReviewFile, WrgWriteFailureKeepsTheOldFile)
{
    Player p(" B");
    ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
    p.race({q(7, 2, u"+", 1)});
    ASSERT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode));
    const QByteArray old = fileBytes(p.file());

    p.s.review.WrongQues = listOf({q(1, 1, u"+"), q(2, 2, u"+"), q(3, 3, u"+")});
    p.s.review.WrongCnt = 3;
    {
        test::FileSizeLimit disk(30);
        EXPECT_FALSE(Wrg_Write(p.s.review));
    }
    EXPECT_EQ(fileBytes(p.file()), old);

    ASSERT_TRUE(QFile::setPermissions(
        p.dir.path(),
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    {
        test::OrdinaryUserPermissions asUser;
        EXPECT_FALSE(Wrg_Write(p.s.review));
    }
    QFile::setPermissions(p.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(fileBytes(p.file()), old);
    EXPECT_EQ(QDir(p.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("はなこ.wrg")});
}

// A list far beyond any child's (a count of millions, or texts of thousands of characters)
// is read only up to its first 10,000 entries or 4 MB; the file stays as it is through races
// that change nothing in the list, and only a race that does change it saves the list read.
TEST(ReviewFile, AListFarTooLongKeepsItsFirstEntriesAndTheFile)
{
    struct Case {
        const char* what;
        int32_t claimed;
        int32_t written;
        int textChars;
        int32_t expectAtMost;
    };
    const Case cases[] = {
        {"count of five million", 5000000, 12000, 3, kMaxReviewEntries},
        {"long texts", 60, 60, kMaxCodedChars, int32_t(kMaxReviewBytes / (8 + 4 * kMaxCodedChars)) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p(" B");
        std::vector<QuesRec> list(1);
        for (int32_t i = 0; i < c.written; ++i)
            list.push_back(QuesRec{int16_t(i % 9), 1, int16_t(i % 9 + 1), QString(c.textChars, u'+'), 0});
        QByteArray bytes = bytesOf(list, c.written);
        // The count, little-endian, as the file claims it.
        for (int b = 0; b < 4; ++b)
            bytes[b] = char((uint32_t(c.claimed) >> (8 * b)) & 0xFF);
        ASSERT_TRUE(putFileBytes(p.file(), bytes));

        ASSERT_TRUE(Wrg_Read(p.s.review, p.s.session));
        EXPECT_GT(p.s.review.WrongCnt, 0);
        EXPECT_LE(p.s.review.WrongCnt, c.expectAtMost);
        EXPECT_TRUE(p.s.review.Wrg_Cut);
        const int32_t read = p.s.review.WrongCnt;

        // A study race with nothing missed: the file keeps everything.
        p.s.questions.Ques = {QuesRec{}, QuesRec{1, 1, 2, QStringLiteral("1+1"), 9}};
        p.s.questions.QuesCnt = 1;
        EXPECT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode));
        EXPECT_EQ(fileBytes(p.file()), bytes);

        // A missed sum is worth a save: the entries read and the new one.
        p.s.questions.Ques[1].Status = 1;
        EXPECT_TRUE(Wrg_Update(p.s.review, p.s.questions, p.s.session.Play_Mode));
        const QByteArray saved = fileBytes(p.file());
        EXPECT_EQ(saved.left(4), bytesOf(std::vector<QuesRec>(size_t(read) + 2), read + 1).left(4));
        EXPECT_FALSE(p.s.review.Wrg_Cut);
    }
}
