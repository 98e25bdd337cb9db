// libFuzzer target: the review file reader. Any bytes give element 0 and then only complete
// questions, never more than the count promised and all of them if the count was met; the
// list writes back to bytes that read as the same list.
#include "records/review_file.h"
#include "tests/fuzz/fuzz_check.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

using namespace pako;
using pako::fuzz::check;

namespace {

std::vector<QuesRec> readFrom(const QByteArray& bytes, bool& complete)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return readReviewList(buf, &complete);
}

QByteArray written(const std::vector<QuesRec>& list)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writeReviewList(buf, list, static_cast<int32_t>(list.size() - 1));
    return bytes;
}

int64_t promisedCount(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 count = 0;
    in >> count;
    return in.status() == QDataStream::Ok ? count : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool complete = false;
    const std::vector<QuesRec> list = readFrom(bytes, complete);
    check(!list.empty() && list[0] == QuesRec{}, "element 0 missing or used");
    const auto entries = static_cast<int64_t>(list.size()) - 1;
    const int64_t promised = promisedCount(bytes);
    if (complete)
        check(entries == promised, "a complete list holds other than the promised count");
    else
        check(promised < 0 || entries < promised, "an incomplete list holds the promised count");
    for (size_t i = 1; i < list.size(); ++i)
        check(list[i].Status == 0, "a question read back as answered");

    bool again = false;
    const std::vector<QuesRec> back = readFrom(written(list), again);
    check(again, "a written list did not read back whole");
    check(back == list, "a written list read back different");
    check(written(back) == written(list), "a rewritten list changed its bytes");
    return 0;
}
