// The history of every race and every sum, one SQLite database in the children's folder
// (Pako_Rin.sqlite beside the players' files), through Qt SQL's QSQLITE driver.
//
// The history is never the only copy of anything else the game keeps, and it never costs a
// race: a database that is missing is made at the first race written; one that is damaged,
// locked, read-only or on a full disk refuses the write and the game plays on. The journal is
// a write-ahead log and each race is one transaction, so a crash or a power cut loses at most
// the race being written. The schema's version (PRAGMA user_version) migrates forward.
#pragma once

#include "common/learning_aids.h"
#include "history/history_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSqlQuery;

namespace pako {

class HistoryStore final : public AidsStore {
public:
    static constexpr int kSchemaVersion = 2;
    static QString fileName() { return QStringLiteral("Pako_Rin.sqlite"); }

    // The store of the children's folder `folder` (a path with or without a trailing
    // separator); nothing is opened or made until it is used. An empty folder: no store.
    explicit HistoryStore(const QString& folder);
    ~HistoryStore() override;
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    QString filePath() const { return m_path; }

    // Writes the race and its answers in one transaction (fills race.id). False, with the
    // database as it was, when it could not.
    bool recordRace(HistoryRace& race);

    // True once per run, after the first write that failed: the moment to tell the player.
    bool takeFailureNotice();
    // What went wrong last, for the log and the command line.
    QString lastError() const { return m_error; }

    // The races of a player started at or after `since` (all when not valid), oldest first,
    // with their answers. Empty when the database is missing or cannot be read.
    std::vector<HistoryRace> races(const QString& player, const QDateTime& since = {});
    // Whether the history can be read: there is none yet, or it opens as a database of ours.
    bool canRead();
    // Whether the database has any race of the player.
    bool hasPlayer(const QString& player);

    // AidsStore: all off when the database is missing or cannot be read.
    LearningAids loadAids(const QString& player) override;
    bool saveAids(const QString& player, const LearningAids& aids) override;

    // Called after each statement of a write (tests: a process killed between statements).
    void setAfterStatement(std::function<void()> hook) { m_afterStatement = std::move(hook); }

private:
    enum class Use { Read, Write };
    bool open(Use use);
    int connect();
    bool insertRace(const HistoryRace& race, int64_t& id);
    void afterStatement();
    bool migrate();
    bool exec(const QString& sql);
    QSqlQuery playerQuery(const QString& sql, const QString& player, const QDateTime& since);
    void fail(const QString& what);
    void close();

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_failed = false;
    bool m_told = false;
    QString m_error;
    std::function<void()> m_afterStatement;
};

}  // namespace pako
