// What the crash test's child process saves, shared by the child (which is killed while it
// saves) and the test (which builds the same states to know every complete file there may be).
#pragma once

#include "common/state.h"
#include "records/player_file.h"
#include "records/race_end.h"
#include "settings/settings_record.h"

#include <QDateTime>
#include <QSettings>
#include <QString>

namespace pako::crash {

inline const QDateTime kNow(QDate(2024, 5, 6), QTime(7, 8, 9));

// A session for the player `name` in the folder `appPath` (with its trailing separator).
inline Session sessionOf(const QString& appPath, const QString& name, PlayMode mode = PlayMode::Study)
{
    Session s;
    s.AppPath = appPath;
    s.UserNM = name;
    s.UserFile = appPath + name + QStringLiteral(".dat");
    s.Play_Mode = mode;
    return s;
}

// The player taro before anything in the test happens: one race run, two missed sums.
inline PlayerData playedData(const Session& session)
{
    PlayerData p;
    Dat_Default(p, session);
    p.Seiseki[2] = SeisekiRec{3, 6000, 5000, 7000, {0, 1, 2, 0, 0}};
    p.Own_NM = QStringLiteral("はやて");
    return p;
}

inline ReviewList playedReview(const Session& session)
{
    ReviewList r;
    r.Wrg_File = session.AppPath + session.UserNM + QStringLiteral(".wrg");
    r.WrongQues = {QuesRec{}, QuesRec{7, 2, 9, QStringLiteral("7+2"), 0}, QuesRec{5, 3, 2, QStringLiteral("5-3"), 0}};
    r.WrongCnt = 2;
    return r;
}

// The settings as the settings window leaves them: version 0 or 1.
inline PlayerData settingsVersion(PlayerData p, int version)
{
    if (version == 1) {
        p.Set_Kyori = 20;
        p.Set_Q_Syu[6] = kOn;
        p.Set_Tenkey = kOn;
        p.Own_NM = QStringLiteral("いなずま");
        p.Etc_NM[2] = QStringLiteral("かぜ");
        p.Etc_Speed[3] = 12.5f;
    }
    return p;
}

// The questions and outcome of a study race: version 0 misses one sum and comes second,
// version 1 misses three and comes first.
inline RaceQuestions raceQuestions(int version)
{
    RaceQuestions q;
    q.Ques = {QuesRec{}, QuesRec{1, 1, 2, QStringLiteral("1+1"), 9}, QuesRec{4, 4, 8, QStringLiteral("4+4"), 1}};
    if (version == 1) {
        q.Ques.push_back(QuesRec{9, 3, 6, QStringLiteral("9-3"), 1});
        q.Ques.push_back(QuesRec{6, 6, 12, QStringLiteral("6+6"), 1});
    }
    q.QuesCnt = static_cast<int32_t>(q.Ques.size()) - 1;
    return q;
}

inline RaceOutcome raceOutcome(int version)
{
    RaceOutcome o;
    o.Goal_Course = {0, int16_t(version == 1 ? 1 : 2), int16_t(version == 1 ? 2 : 1), 3, 4};
    o.Goal_Time = {QString(), QStringLiteral("00:50:00"), QStringLiteral("00:51:00"), QStringLiteral("00:52:00"),
                   QStringLiteral("00:53:00")};
    o.Goal_Next = 5;
    return o;
}

inline int32_t raceTime(int version) { return version == 1 ? 5000 : 5100; }

// The end of a study race of the given version, from the player's files as they were.
inline void studyRaceEnd(const Session& session, PlayerData player, ReviewList review, int version, QSettings& store)
{
    RaceParams params;
    params.Race_Kyori = player.Set_Kyori;
    const RaceQuestions questions = raceQuestions(version);
    const RaceOutcome outcome = raceOutcome(version);
    HighTable high;
    recordRaceEnd(RaceEndRecords{session, params, questions, outcome, player, review, high}, store, raceTime(version),
                  kNow);
}

// The end of a high-score race of the given version, from the table as it was.
inline void highRaceEnd(const Session& session, HighTable table, int version, QSettings& store)
{
    RaceParams params;
    RaceQuestions questions;
    RaceOutcome outcome;
    PlayerData player;
    player.Own_NM = version == 1 ? QStringLiteral("いなずま") : QStringLiteral("はやて");
    ReviewList review;
    recordRaceEnd(RaceEndRecords{session, params, questions, outcome, player, review, table}, store, raceTime(version),
                  kNow);
}

// The n-th new player of the registration loop, and the player of a reset.
inline QString newName(int n) { return QStringLiteral("new%1").arg(n, 4, 10, QChar(u'0')); }
inline QString resetName(int n) { return QStringLiteral("p%1").arg(n, 2, 10, QChar(u'0')); }

}  // namespace pako::crash
