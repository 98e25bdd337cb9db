// The player's review file (AppPath & name & ".wrg"): the questions answered wrongly, which
// review mode races over until each one is cleared. A 32-bit count, then per question Num1,
// Num2, Ans (16-bit) and the question text as coded text; Status is not stored.
#pragma once

#include "common/state.h"

#include <QIODevice>

#include <cstdint>
#include <vector>

namespace pako {

// Sets Wrg_File (the session's folder and player) and loads the list into WrongQues / WrongCnt;
// a player without a file gets an empty one written. False when the file could not be read or
// created; the list is then empty. A list is read whole or not at all: a file that does not
// hold all the questions its count promises (an empty file, a damaged count, a damaged entry)
// is refused, so that it is never saved over with what could be read of it. Bytes after the
// last question are ignored.
bool Wrg_Read(ReviewList& review, const Session& session);
// After a race: review mode ("WB") keeps the questions whose obstacle was not cleared, in their
// order, and every stored question the race did not carry; study mode (" B") appends the ones
// the horse crashed into. Other modes leave the list alone. Then saves (Wrg_Write's result),
// except a list read only in part that the race did not change (true then).
bool Wrg_Update(ReviewList& review, const RaceQuestions& questions, PlayMode mode);
// Replaces Wrg_File in one step; false when it could not be saved (the old file unchanged).
bool Wrg_Write(const ReviewList& review);

// A list is read up to this many entries, and no further once this many bytes are read: a
// child's list holds a few hundred entries of about 20 bytes.
constexpr int32_t kMaxReviewEntries = 10000;
constexpr qint64 kMaxReviewBytes = 4 * 1024 * 1024;

// The format itself. readReviewList returns element 0 (unused) followed by every complete
// entry, however large the count claims to be, up to the limits above; `complete` tells
// whether the count was met, `cut` whether the limits left entries unread.
std::vector<QuesRec> readReviewList(QIODevice& in, bool* complete = nullptr, bool* cut = nullptr);
// Writes the count and entries 1..count of `list` (count is cut to what the list holds).
void writeReviewList(QIODevice& out, const std::vector<QuesRec>& list, int32_t count);

}  // namespace pako
