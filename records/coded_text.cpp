#include "records/coded_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace pako {

namespace {

// ICU knows code page 932 under this name (also as "Shift_JIS" and "cp932"; all three are
// the same Microsoft table there).
constexpr char kCodePageName[] = "windows-31j";
constexpr int32_t kQuestionMark = 0x3F;

// Single bytes that Windows' table of code page 932 maps and ICU's does not.
struct WindowsByte {
    uint16_t code;
    char32_t ch;
};
constexpr WindowsByte kWindowsBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

// A code with no character of its own reads as U+100000 + code (supplementary private use
// area B, which no input method types).
constexpr char32_t kKeptCodeBase = 0x100000;

// The value a code is stored as: single bytes as 0..255, double-byte codes sign-extended.
int32_t storedValue(uint16_t code) { return code <= 0xFF ? code : static_cast<int32_t>(static_cast<int16_t>(code)); }

// Input methods outside Windows type the JIS forms of a few signs (the wave dash above all)
// where Windows has its own code points. ICU's Windows table has no entry for them, but
// Windows itself stores them as its look-alikes, so a name typed here keeps its wave dash.
struct JisForm {
    char32_t ch;
    uint16_t code;
};
constexpr JisForm kJisForms[] = {
    {0x00A2, 0x8191},  // ¢ as ￠
    {0x00A3, 0x8192},  // £ as ￡
    {0x00AC, 0x81CA},  // ¬ as ￢
    {0x2016, 0x8161},  // ‖ as ∥
    {0x2212, 0x817C},  // − as －
    {0x301C, 0x8160},  // 〜 as ～
};

}  // namespace

bool Cp932Codec::available()
{
    return QStringEncoder(kCodePageName).isValid() && QStringDecoder(kCodePageName).isValid();
}

int32_t Cp932Codec::codeOf(char32_t ch)
{
    if (ch < 0x80)
        return static_cast<int32_t>(ch);
    if (const auto it = m_codes.constFind(ch); it != m_codes.constEnd())
        return *it;

    for (const WindowsByte& b : kWindowsBytes) {
        if (b.ch == ch)
            return b.code;
    }
    for (const JisForm& form : kJisForms) {
        if (form.ch == ch)
            return static_cast<int16_t>(form.code);
    }
    if (ch >= kKeptCodeBase && ch - kKeptCodeBase <= 0xFFFF) {
        // Only a character this codec reads for a code is written back as that code.
        const auto code = static_cast<uint16_t>(ch - kKeptCodeBase);
        const QString read = charOf(code);
        const int32_t stored = read.toUcs4().value(0) == ch ? storedValue(code) : kQuestionMark;
        m_codes.insert(ch, stored);
        return stored;
    }

    // A fresh converter per character: Qt's error flag does not reset with the converter's
    // state, and a substituted character must be told apart from a real one.

    int32_t code = kQuestionMark;
    QStringEncoder encoder(kCodePageName, QStringConverter::Flag::Stateless);
    if (encoder.isValid() && ch <= QChar::LastValidCodePoint && !QChar::isSurrogate(ch)) {
        const char32_t one[] = {ch};
        const QByteArray bytes = encoder(QString::fromUcs4(one, 1));
        if (!encoder.hasError()) {
            if (bytes.size() == 1)
                code = static_cast<uint8_t>(bytes[0]);
            else if (bytes.size() == 2)
                code = static_cast<int16_t>(
                    static_cast<uint16_t>((static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1])));
        }
    }
    m_codes.insert(ch, code);
    return code;
}

QString Cp932Codec::charOf(int32_t code)
{
    const auto low = static_cast<uint16_t>(code & 0xFFFF);
    if (low < 0x80)
        return QString(QChar(low));
    if (const auto it = m_chars.constFind(low); it != m_chars.constEnd())
        return *it;

    for (const WindowsByte& b : kWindowsBytes) {
        if (b.code == low) {
            const QString text = QString::fromUcs4(&b.ch, 1);
            m_chars.insert(low, text);
            return text;
        }
    }

    QByteArray bytes;
    if (low > 0xFF)
        bytes.append(static_cast<char>(low >> 8));
    bytes.append(static_cast<char>(low & 0xFF));

    const char32_t kept = kKeptCodeBase + low;
    QString text = QString::fromUcs4(&kept, 1);
    QStringDecoder decoder(kCodePageName, QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        const QString decoded = decoder(bytes);
        // Exactly one character and no error: a lead byte with a wrong trail can come back as
        // two characters, or as ICU's substitute control character.
        const bool oneChar = decoded.size() == 1 && !decoded[0].isSurrogate();
        const bool onePair = decoded.size() == 2 && decoded[0].isHighSurrogate() && decoded[1].isLowSurrogate();
        // A character stored under another code (the NEC and IBM rows hold some twice) would be
        // written back under that other one.
        if (!decoder.hasError() && (oneChar || onePair) && codeOf(decoded.toUcs4().value(0)) == storedValue(low))
            text = decoded;
    }
    m_chars.insert(low, text);
    return text;
}

void prepareRecordStream(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

void writeCodedText(QDataStream& out, const QString& text, Cp932Codec& codec)
{
    const QList<uint> chars = text.toUcs4();
    const auto count = static_cast<int16_t>(std::min<qsizetype>(chars.size(), kMaxCodedChars));
    out << static_cast<qint16>(count);
    for (int16_t i = 0; i < count; ++i)
        out << static_cast<qint32>(codec.codeOf(chars[i]));
}

bool readCodedText(QDataStream& in, QString& text, Cp932Codec& codec)
{
    qint16 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    QString read;
    for (int i = 0; i < count; ++i) {
        qint32 code = 0;
        in >> code;
        if (in.status() != QDataStream::Ok)
            return false;
        read += codec.charOf(code);
    }
    text = read;
    return true;
}

}  // namespace pako
