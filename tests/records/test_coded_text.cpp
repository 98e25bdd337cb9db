#include "records/coded_text.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace pako;
using pako::test::hex;

namespace {

QByteArray coded(const QString& text)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream out(&buf);
    prepareRecordStream(out);
    Cp932Codec codec;
    writeCodedText(out, text, codec);
    return bytes;
}

}  // namespace

TEST(CodedText, CodePage932IsAvailable)
{
    ASSERT_TRUE(Cp932Codec::available()) << "this Qt has no ICU converter for windows-31j";
}

// Names are stored as code page 932 codes: single bytes as 0..255, double-byte characters
// sign-extended, and what code page 932 cannot hold as "?".
TEST(CodedText, WritesTheWindowsCodesOfEachCharacter)
{
    struct Case { QString text; const char* bytes; };
    const Case cases[] = {
        {QStringLiteral("うま1"), "03 00 A4 82 FF FF DC 82 FF FF 31 00 00 00"},
        {QStringLiteral("ひろし"), "03 00 D0 82 FF FF EB 82 FF FF B5 82 FF FF"},
        {QString(), "00 00"},
        {QStringLiteral("ｱ"), "01 00 B1 00 00 00"},                 // half-width kana: one byte
        {QStringLiteral("～①"), "02 00 60 81 FF FF 40 87 FF FF"},   // Windows' own rows of 932
        {QStringLiteral("7×2"), "03 00 37 00 00 00 7E 81 FF FF 32 00 00 00"},
        {QStringLiteral("a¥€"), "03 00 61 00 00 00 3F 00 00 00 3F 00 00 00"},
        {QStringLiteral("〜−"), "02 00 60 81 FF FF 7C 81 FF FF"},   // JIS forms as Windows stores them
        {QStringLiteral("😀"), "01 00 3F 00 00 00"},               // one character, one "?"
        {QString(QChar(0xD800)), "01 00 3F 00 00 00"},              // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(coded(c.text).toHex(' '), hex(c.bytes).toHex(' ')) << c.text.toStdString();
}

// A reader takes the low 16 bits of each code; a code that is no character reads as U+FFFD
// instead of failing.
TEST(CodedText, ReadsEveryCodeWithoutFailing)
{
    const QString bad(QChar(QChar::ReplacementCharacter));
    struct Case { int32_t code; QString text; };
    const Case cases[] = {
        {-32092, QStringLiteral("う")},
        {0x82A4, QStringLiteral("う")},          // written without sign extension
        {0x123482A4, QStringLiteral("う")},      // high bits are ignored
        {0x31, QStringLiteral("1")},
        {0xB1, QStringLiteral("ｱ")},
        {0x80, bad},                              // no character in code page 932
        {0x82, bad},                              // a lead byte alone
        {0x0141, bad},                            // not a lead byte
        {0x8220, bad},                            // lead byte with an impossible trail
        {0xFFFF, bad},
    };
    Cp932Codec codec;
    for (const Case& c : cases)
        EXPECT_EQ(codec.charOf(c.code), c.text) << c.code;
}

// Every character of a text goes through one code and back.
TEST(CodedText, RoundTripsWhatCodePage932Holds)
{
    const QString text = QStringLiteral("たろう タロウ ﾀﾛｳ 太郎 ABC abc 123 +-×÷ ～①Ⅰ∵髙");
    QByteArray bytes = coded(text);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QDataStream in(&buf);
    prepareRecordStream(in);
    Cp932Codec codec;
    QString back;
    ASSERT_TRUE(readCodedText(in, back, codec));
    EXPECT_EQ(back, text);
}

// A count that promises more than the stream holds, or a negative count, is refused and the
// text is left as it was.
TEST(CodedText, RefusesACountTheBytesDoNotBackUp)
{
    const char* cases[] = {
        "",                                // not even the count
        "01",                              // half a count
        "02 00 31 00 00 00",               // one code short
        "02 00 31 00 00 00 32 00",         // half a code short
        "FF 7F 31 00 00 00",               // 32767 promised
        "FF FF 31 00 00 00",               // negative
    };
    for (const char* bytesText : cases) {
        QByteArray bytes = hex(bytesText);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QDataStream in(&buf);
        prepareRecordStream(in);
        Cp932Codec codec;
        QString text = QStringLiteral("before");
        EXPECT_FALSE(readCodedText(in, text, codec)) << bytesText;
        EXPECT_EQ(text, QStringLiteral("before")) << bytesText;
    }
}

// The count is 16 bits: a longer text is cut at 32767 characters instead of wrapping round.
TEST(CodedText, CutsATextAtTheLongestCount)
{
    const QByteArray bytes = coded(QString(40000, u'a'));
    EXPECT_EQ(bytes.size(), 2 + 4 * kMaxCodedChars);
    EXPECT_EQ(bytes.left(2), hex("FF 7F"));
}
