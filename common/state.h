// The game's records: one AppState lives for the whole run (built in main.cpp); it groups the
// records by concern, and each routine is handed the ones it needs. Tests build a fresh one each.
//
// Arrays keep the game's 1-based numbering: element 0 exists and is never used, so
// Set_Q_Syu[k] is question kind k and Horse_NM[c] is the horse on course c.
#pragma once

#include "common/learning_aids.h"
#include "common/play_mode.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace pako {

// Booleans of the game are 16-bit integers: -1 on, 0 off (also in files and settings).
constexpr int16_t kOn = -1;
constexpr int16_t kOff = 0;
inline bool isOn(int16_t v) { return v != 0; }
inline int16_t toFlag(bool b) { return b ? kOn : kOff; }

// A time of 359999 hundredths (59:59:99) means "no time recorded yet".
constexpr int32_t kNoTime = 359999;

// One arithmetic question. Status: 0 not yet answered, 1 missed, 9 answered right.
// The four numbers come first so that they share one 8-byte word before the text: a review
// list may hold a great many of these, and the race holds a copy of each.
struct QuesRec {
    int16_t Num1 = 0;
    int16_t Num2 = 0;
    int16_t Ans = 0;
    int16_t Status = 0;
    QString QText;

    QuesRec() = default;
    QuesRec(int16_t num1, int16_t num2, int16_t ans, QString text, int16_t status = 0)
        : Num1(num1), Num2(num2), Ans(ans), Status(status), QText(std::move(text))
    {}
    friend bool operator==(const QuesRec&, const QuesRec&) = default;
};
static_assert(sizeof(QuesRec) <= 8 + sizeof(QString));

// One thing on the course, in pixels of the race picture. For a horse Frame is the pose
// 1..4, for an obstacle 1 in use / 0 not used, for a tree the tree group.
struct CharaRec {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    int16_t Frame = 0;
    friend bool operator==(const CharaRec&, const CharaRec&) = default;
};

// One personal-record row: races run, average / best / worst time, places 1st..4th.
struct SeisekiRec {
    int32_t Kaisu = 0;
    int32_t Heikin_Time = 0;
    int32_t Best_Time = kNoTime;
    int32_t Worst_Time = 0;
    std::array<int16_t, 5> Juni_Su{};  // [1..4]
    friend bool operator==(const SeisekiRec&, const SeisekiRec&) = default;
};

inline const QString kEmptyHighName = QStringLiteral("**********");
inline QDateTime emptyHighDate() { return QDateTime(QDate(1980, 1, 1), QTime(0, 0)); }

// One high-score entry.
struct HighRec {
    QString High_NM = kEmptyHighName;
    QDateTime High_YMD = emptyHighDate();
    int32_t High_Time = kNoTime;
    friend bool operator==(const HighRec&, const HighRec&) = default;
};

// Where the game runs and what it is doing: the working folder, the mode and the player.
struct Session {
    QString AppPath;             // working folder with exactly one trailing separator
    int32_t Kankaku_Base = 400;  // start x of the horses; 2 x Kankaku_Base px = 100 m
    PlayMode Play_Mode = PlayMode::Study;
    QString UserNM;
    QString UserFile;
};

// What a player's data file holds: the settings (defaults are those of a new player) and
// the personal records. Read and written whole.
struct PlayerData {
    int16_t Set_Kyori = 5;                // 5, 10, 15, 20 (x 100 m)
    std::array<int16_t, 13> Set_Q_Syu{};  // [1..12]
    int16_t Set_Speeddown = kOff;
    int16_t Set_Tenkey = kOff;
    int16_t Set_KoukaOn = kOn;
    int32_t Set_Kankaku1 = 400;
    int32_t Set_Kankaku2 = 200;
    int16_t Own_Course = 1;
    QString Own_NM;
    std::array<int16_t, 4> Etc_Course{0, 2, 3, 4};          // [1..3]
    std::array<QString, 4> Etc_NM;                          // [1..3]
    std::array<float, 4> Etc_Speed{};                       // [1..3]
    std::array<float, 4> Etc_Jump{0.0f, 0.8f, 0.8f, 0.8f};  // [1..3]

    // rows 1..4 study 500..2000 m, 5..8 game
    std::array<SeisekiRec, 9> Seiseki{};

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

// The parameters of the current race, derived from the mode and the player's settings.
struct RaceParams {
    int16_t Race_Kyori = 5;
    int16_t Race_Speeddown = kOff;
    int32_t Race_Kankaku1 = 400;
    int32_t Race_Kankaku2 = 200;
    std::array<int16_t, 13> QSyuOn{};  // [1..12]
    int16_t Horse_First = 1;
    int16_t Horse_Last = 4;
    std::array<QString, 5> Horse_NM;      // [1..4] by course
    std::array<float, 5> Course_Speed{};  // [1..4]
    std::array<float, 5> Course_Jump{};   // [1..4]
};

// The questions of the current race, one per obstacle: Ques[0..QuesCnt].
struct RaceQuestions {
    std::vector<QuesRec> Ques{QuesRec{}};
    int32_t QuesCnt = 0;
};

// The player's stored wrong questions: WrongQues[1..WrongCnt], and the file they live in.
struct ReviewList {
    std::vector<QuesRec> WrongQues{QuesRec{}};
    int32_t WrongCnt = 0;
    QString Wrg_File;
    bool Wrg_Cut = false;  // the file holds more than was read (far too long); it is saved over
                           // only once a race changes the list
};

// The outcome of the current race.
struct RaceOutcome {
    std::array<int16_t, 5> Goal_Course{};  // [1..4] course of the n-th horse home
    std::array<QString, 5> Goal_Time;      // [1..4] "mm:ss:cc"
    int16_t Goal_Next = 1;
    int32_t Right_Su = 0;
    int32_t Wrong_Su = 0;
    LearningAids Aids;  // the aids the race ran with, for its records
};

// The high-score table of the current high-score mode: High[1..10].
struct HighTable {
    std::array<HighRec, 11> High{};
};

// Everything of the run, one record per concern. Windows hold the whole of it; each routine
// takes only the records it works on.
struct AppState {
    Session session;
    PlayerData player;
    RaceParams params;
    RaceQuestions questions;
    ReviewList review;
    RaceOutcome outcome;
    HighTable high;
};

// "ピコリン！" followed by "---【", the window's name and "】".
inline const QString kProductTitle = QStringLiteral("ピコリン！");
inline QString windowCaption(const QString& name)
{
    return kProductTitle + QStringLiteral("---【") + name + QStringLiteral("】");
}

}  // namespace pako
