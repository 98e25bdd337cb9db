// The arithmetic questions of a race: the twelve kinds, the study-mode kind choice, the
// high-score list of kinds and the copy of a stored wrong question.
//
// Every draw goes through the RandomSource handed in, always in the same order, so a
// scripted source walks every path of a kind and a seeded one repeats a race exactly.
#pragma once

#include "common/interfaces.h"
#include "common/state.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace pako {

constexpr int kQuesKinds = 12;    // kinds 1..12: five of "+", five of "-", "×", "÷"
constexpr int kHighQuesCnt = 24;  // the study high-score race: every kind twice

// The operator a kind shows: '+', '-', U+00D7 or U+00F7.
QChar kindOperator(int kind);

// One question of `kind`, drawn afresh (no look at the previous question). A kind outside
// 1..12 makes a kind-1 question, so that a caller can never wait for a question that cannot come.
QuesRec generateQuestion(RandomSource& rnd, int kind);

// Fills Ques[index] with a new question of `kind`. A question equal in text to the one of
// obstacle index - 1 is drawn again until the texts differ; Status is 0.
void MakeQues(RaceQuestions& questions, RandomSource& rnd, int index, int kind);

// Number of kinds switched on in QSyuOn.
int enabledKindCount(const RaceParams& params);

// The kind of one study-mode obstacle: the Pick(enabledCnt)-th enabled kind. Draws one number
// also when nothing is enabled, and then answers kind 1 so the course set-up still finishes.
int PickQSyu(const RaceParams& params, RandomSource& rnd, int enabledCnt);

// The kinds of the 24 obstacles of the study high-score race, in slots 1..24 (slot 0 unused):
// each kind exactly twice, in an order shuffled by 24 draws.
std::array<int16_t, kHighQuesCnt + 1> highKindList(RandomSource& rnd);

// Obstacle index asks stored wrong question index, unchanged, Status 0.
void CopyWrongQues(RaceQuestions& questions, const ReviewList& review, int index);

}  // namespace pako
