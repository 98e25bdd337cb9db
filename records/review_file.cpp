#include "records/review_file.h"

#include "common/text_pool.h"
#include "records/coded_text.h"
#include "records/save_file.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace pako {

namespace {

constexpr int16_t kStatusMissed = 1;
constexpr int16_t kStatusRight = 9;

void clearList(ReviewList& review)
{
    review.WrongQues.assign(1, QuesRec{});
    review.WrongCnt = 0;
    review.Wrg_Cut = false;
}

// The stored part of a question; a copy starts unanswered.
QuesRec storedCopy(const QuesRec& q)
{
    QuesRec c;
    c.Num1 = q.Num1;
    c.Num2 = q.Num2;
    c.Ans = q.Ans;
    c.QText = q.QText;
    return c;
}

int32_t entriesIn(const std::vector<QuesRec>& list, int32_t count)
{
    const auto held = static_cast<int64_t>(list.size()) - 1;
    return static_cast<int32_t>(
        std::clamp<int64_t>(std::min<int64_t>(count, held), 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::vector<QuesRec> readReviewList(QIODevice& in, bool* complete, bool* cut)
{
    QDataStream stream(&in);
    prepareRecordStream(stream);
    Cp932Codec codec;

    std::vector<QuesRec> list(1);
    qint32 count = 0;
    stream >> count;
    bool whole = stream.status() == QDataStream::Ok && count >= 0;
    // The count is only a promise: the list grows one complete entry at a time. A list far
    // beyond what any child plays keeps its first entries (the file stays as it is until a
    // race changes the list).
    // Equal texts share one string: a long list repeats the same sums.
    TextPool texts;
    QString text;
    const qint64 start = in.pos();
    for (qint32 i = 0; whole && i < count && i < kMaxReviewEntries && in.pos() - start < kMaxReviewBytes; ++i) {
        qint16 num1 = 0, num2 = 0, ans = 0;
        stream >> num1 >> num2 >> ans;
        if (stream.status() != QDataStream::Ok || !readCodedText(stream, text, codec)) {
            whole = false;
            break;
        }
        list.emplace_back(num1, num2, ans, texts.share(text));
    }
    if (complete)
        *complete = whole && static_cast<qint64>(list.size()) - 1 == count;
    if (cut)
        *cut = whole && static_cast<qint64>(list.size()) - 1 < count;
    return list;
}

void writeReviewList(QIODevice& out, const std::vector<QuesRec>& list, int32_t count)
{
    QDataStream stream(&out);
    prepareRecordStream(stream);
    Cp932Codec codec;

    const int32_t n = entriesIn(list, count);
    stream << qint32(n);
    for (int32_t i = 1; i <= n; ++i) {
        const QuesRec& q = list[static_cast<size_t>(i)];
        stream << qint16(q.Num1) << qint16(q.Num2) << qint16(q.Ans);
        writeCodedText(stream, q.QText, codec);
    }
}

bool Wrg_Read(ReviewList& review, const Session& session)
{
    review.Wrg_File = session.AppPath + session.UserNM + QStringLiteral(".wrg");
    clearList(review);
    if (!QFileInfo::exists(review.Wrg_File))
        return Wrg_Write(review);
    // A folder or a named pipe under the file's name is not a list (and a pipe would block).
    if (!QFileInfo(review.Wrg_File).isFile())
        return false;

    QFile file(review.Wrg_File);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Saves replace the file in one step, so a list cut short is no half-finished save but
    // damage: a count changed by a flipped bit, or an entry whose text length swallows the
    // entries after it. Which one cannot be told, and keeping the front of the list would lose
    // the rest at the next save; the file stays as it is for someone to mend. Bytes after the
    // last entry are another matter: the Windows program leaves them when a list gets shorter.
    // A list far beyond any child's is read up to the limits (`cut`); it is saved over only
    // once a race changes it.
    bool whole = false;
    bool cut = false;
    std::vector<QuesRec> list = readReviewList(file, &whole, &cut);
    if (!whole && !cut)
        return false;
    review.WrongQues = std::move(list);
    review.Wrg_Cut = cut;
    review.WrongCnt = entriesIn(review.WrongQues, std::numeric_limits<int32_t>::max());
    return true;
}

bool Wrg_Update(ReviewList& review, const RaceQuestions& questions, PlayMode mode)
{
    if (mode != PlayMode::Review && mode != PlayMode::Study)
        return true;

    const int32_t raced = entriesIn(questions.Ques, questions.QuesCnt);
    const size_t before = static_cast<size_t>(entriesIn(review.WrongQues, review.WrongCnt)) + 1;
    if (mode == PlayMode::Review) {
        // The race carried stored questions 1..QuesCnt in order; a very long list may hold
        // more than one race can place, and those wait for a later race.
        const int32_t stored = entriesIn(review.WrongQues, review.WrongCnt);
        // Room for the whole list at once: a long list grown one entry at a time would hold up
        // to twice its size while the old one is still there.
        std::vector<QuesRec> kept;
        kept.reserve(static_cast<size_t>(std::max(raced, stored)) + 1);
        kept.emplace_back();
        for (int32_t i = 1; i <= raced; ++i) {
            if (questions.Ques[static_cast<size_t>(i)].Status != kStatusRight)
                kept.push_back(storedCopy(questions.Ques[static_cast<size_t>(i)]));
        }
        for (int32_t i = raced + 1; i <= stored; ++i)
            kept.push_back(review.WrongQues[static_cast<size_t>(i)]);
        review.WrongQues = std::move(kept);
    } else {
        review.WrongQues.resize(static_cast<size_t>(entriesIn(review.WrongQues, review.WrongCnt)) + 1);
        for (int32_t i = 1; i <= raced; ++i) {
            if (questions.Ques[static_cast<size_t>(i)].Status == kStatusMissed)
                review.WrongQues.push_back(storedCopy(questions.Ques[static_cast<size_t>(i)]));
        }
    }
    review.WrongCnt = entriesIn(review.WrongQues, std::numeric_limits<int32_t>::max());
    // A list read only in part (far too long) is not cut short by a race that changed
    // nothing in it (nothing missed in study mode, nothing cleared in review mode).
    if (review.Wrg_Cut && review.WrongQues.size() == before)
        return true;
    review.Wrg_Cut = false;
    return Wrg_Write(review);
}

bool Wrg_Write(const ReviewList& review)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeReviewList(buffer, review.WrongQues, review.WrongCnt);
    return saveFileAtomically(review.Wrg_File, bytes);
}

}  // namespace pako
