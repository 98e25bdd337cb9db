#include "records/coded_text.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>
#include <QHash>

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
    struct Case {
        QString text;
        const char* bytes;
    };
    const Case cases[] = {
        {QStringLiteral("うま1"), "03 00 A4 82 FF FF DC 82 FF FF 31 00 00 00"},
        {QStringLiteral("ひろし"), "03 00 D0 82 FF FF EB 82 FF FF B5 82 FF FF"},
        {QString(), "00 00"},
        {QStringLiteral("ｱ"), "01 00 B1 00 00 00"},                // half-width kana: one byte
        {QStringLiteral("～①"), "02 00 60 81 FF FF 40 87 FF FF"},  // Windows' own rows of 932
        {QStringLiteral("7×2"), "03 00 37 00 00 00 7E 81 FF FF 32 00 00 00"},
        {QStringLiteral("a¥€"), "03 00 61 00 00 00 3F 00 00 00 3F 00 00 00"},
        {QStringLiteral("〜−"), "02 00 60 81 FF FF 7C 81 FF FF"},  // JIS forms as Windows stores them
        {QStringLiteral("😀"), "01 00 3F 00 00 00"},                // one character, one "?"
        {QString(QChar(0xD800)), "01 00 3F 00 00 00"},             // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(coded(c.text).toHex(' '), hex(c.bytes).toHex(' ')) << c.text.toStdString();
}

// A reader takes the low 16 bits of each code and never fails: Windows' single bytes that ICU
// does not map read as Windows reads them, and a code that is no character (or a second code
// of a character) reads as the private character U+100000 + code, never as U+FFFD.
TEST(CodedText, ReadsEveryCodeWithoutFailing)
{
    auto ch = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    struct Case {
        int32_t code;
        QString text;
    };
    const Case cases[] = {
        {-32092, QStringLiteral("う")},
        {0x82A4, QStringLiteral("う")},      // written without sign extension
        {0x123482A4, QStringLiteral("う")},  // high bits are ignored
        {0x31, QStringLiteral("1")},
        {0xB1, QStringLiteral("ｱ")},
        {0x80, ch(0x0080)},  // Windows' own single bytes
        {0xA0, ch(0xF8F0)},
        {0xFD, ch(0xF8F1)},
        {0xFE, ch(0xF8F2)},
        {0xFF, ch(0xF8F3)},
        {0x82, ch(0x100082)},             // a lead byte alone
        {0x0141, ch(0x100141)},           // not a lead byte
        {0x8220, ch(0x108220)},           // lead byte with an impossible trail
        {0x8540, ch(0x108540)},           // a row with no characters
        {int16_t(0xED40), ch(0x10ED40)},  // 纊 again: Windows stores it as FA 5C
        {int16_t(0x8790), ch(0x108790)},  // ≒ again: Windows stores it as 81 E0
        {0xFFFF, ch(0x10FFFF)},
    };
    Cp932Codec codec;
    for (const Case& c : cases)
        EXPECT_EQ(codec.charOf(c.code), c.text) << c.code;
}

// Every one of the 65536 codes reads as a character of its own, which is written back as the
// same code, stored as Windows stores it (single bytes as 0..255, double bytes sign-extended):
// a name nobody touched keeps its bytes, whatever they are.
TEST(CodedText, EveryCodeRoundTripsToItsOwnBytes)
{
    Cp932Codec codec;
    QHash<QString, int> codeOfText;
    int failures = 0;
    for (int code = 0; code <= 0xFFFF && failures < 10; ++code) {
        const QString text = codec.charOf(code);
        const QList<uint> chars = text.toUcs4();
        const int32_t stored = code <= 0xFF ? code : int32_t(int16_t(code));
        const bool oneChar = chars.size() == 1;
        const bool back = oneChar && codec.codeOf(chars[0]) == stored;
        const bool own = !codeOfText.contains(text);
        codeOfText.insert(text, code);
        if (!oneChar || !back || !own || text == QString(QChar(QChar::ReplacementCharacter))) {
            ++failures;
            ADD_FAILURE() << "code " << std::hex << code << " reads as " << text.toStdString()
                          << (back ? "" : ", not written back") << (own ? "" : ", like another code");
        }
    }
    // and characters typed here go to Windows' codes for them
    EXPECT_EQ(codec.codeOf(0xF8F0), 0xA0);
    EXPECT_EQ(codec.codeOf(0xF8F3), 0xFF);
    EXPECT_EQ(codec.codeOf(0x0080), 0x80);
    EXPECT_EQ(codec.codeOf(0x7E8A), int32_t(int16_t(0xFA5C)));  // 纊
    EXPECT_EQ(codec.codeOf(0x100041), 0x3F);                    // no code reads as this one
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
        "",                         // not even the count
        "01",                       // half a count
        "02 00 31 00 00 00",        // one code short
        "02 00 31 00 00 00 32 00",  // half a code short
        "FF 7F 31 00 00 00",        // 32767 promised
        "FF FF 31 00 00 00",        // negative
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
