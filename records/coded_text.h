// Names and question texts in the data and review files: a 16-bit character count, then one
// 32-bit code per character in code page 932 (Windows-31J), so that files move unchanged
// between this program and the Windows one. A single-byte character is its byte 0..255; a
// double-byte one is lead x 256 + trail taken as a signed 16-bit number, stored sign-extended
// (always negative, since every lead byte is 0x81 or above).
#pragma once

#include <QDataStream>
#include <QHash>
#include <QString>

#include <cstdint>

namespace pako {

// The most characters a coded text can hold: its count is a signed 16-bit number.
constexpr int kMaxCodedChars = 32767;

// Converts one character at a time through Qt's ICU converter for code page 932. Keeps what
// it has converted, so one object serves a whole file. Plain ASCII never reaches ICU.
//
// Every stored code reads as a character that is written back as the same code, so a name
// nobody edited keeps its bytes: the five single bytes ICU does not map read as Windows reads
// them (0x80 as U+0080, 0xA0 as U+F8F0, 0xFD..0xFF as U+F8F1..U+F8F3), and any other code that
// is no character of code page 932, or a second code of a character stored under another one,
// reads as the private character U+100000 + code, kept for this purpose.
class Cp932Codec {
public:
    // Whether this Qt carries a converter for code page 932 at all (it needs ICU).
    static bool available();

    // The stored code of one character (a Unicode code point). A character that code page
    // 932 cannot hold is stored as "?" (63), as Windows itself converts it.
    int32_t codeOf(char32_t ch);
    // The character of a stored code; only its low 16 bits count. Never fails: see above.
    QString charOf(int32_t code);

private:
    QHash<char32_t, int32_t> m_codes;
    QHash<uint16_t, QString> m_chars;
};

// Every record stream is little-endian with single-precision floats.
void prepareRecordStream(QDataStream& stream);

// Writes a text as count + codes; characters beyond kMaxCodedChars are left off.
void writeCodedText(QDataStream& out, const QString& text, Cp932Codec& codec);
// Reads a coded text into `text`. False, with `text` untouched, when the stream ends before
// the last code or the count is negative. The count is never trusted for an allocation.
bool readCodedText(QDataStream& in, QString& text, Cp932Codec& codec);

}  // namespace pako
