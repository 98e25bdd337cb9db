#include "history/history_store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace pako {

namespace {

// A lock held elsewhere (another computer's game over the same shared folder, a backup
// program) is waited on this long at most: the end of a race must not stall.
constexpr int kBusyTimeoutMs = 250;

// Started-at times are kept as local ISO text to the second: they sort as they read, and a
// spreadsheet takes them as they are.
constexpr auto kTimeFormat = Qt::ISODate;

QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("pako_history_%1").arg(next++);
}

// The schema, one step per version: step n takes a database of version n - 1 to version n.
const char* const kMigrations[] = {
    // 1: races and their answers
    "CREATE TABLE race ("
    " id INTEGER PRIMARY KEY,"
    " player TEXT NOT NULL,"
    " started_at TEXT NOT NULL,"
    " mode TEXT NOT NULL,"
    " course_m INTEGER NOT NULL,"
    " time_cs INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " right_count INTEGER NOT NULL,"
    " wrong_count INTEGER NOT NULL,"
    " finished INTEGER NOT NULL);"
    "CREATE INDEX race_by_player ON race (player, started_at);"
    "CREATE TABLE answer ("
    " race_id INTEGER NOT NULL REFERENCES race (id) ON DELETE CASCADE,"
    " seq INTEGER NOT NULL,"
    " sum_text TEXT NOT NULL,"
    " num1 INTEGER NOT NULL,"
    " num2 INTEGER NOT NULL,"
    " operator TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " right_answer INTEGER NOT NULL,"
    " typed TEXT NOT NULL,"
    " is_right INTEGER NOT NULL,"
    " seconds REAL,"
    " crashed INTEGER NOT NULL,"
    " PRIMARY KEY (race_id, seq)) WITHOUT ROWID;",
    // 2: the learning aids that were on in each race, and each child's choice of aids
    "ALTER TABLE race ADD COLUMN aids TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE learning_aids ("
    " player TEXT PRIMARY KEY,"
    " show_answer INTEGER NOT NULL,"
    " wait INTEGER NOT NULL,"
    " hint INTEGER NOT NULL);",
};
static_assert(std::size(kMigrations) == HistoryStore::kSchemaVersion);

}  // namespace

HistoryStore::HistoryStore(const QString& folder) : m_connection(connectionName())
{
    if (!folder.isEmpty())
        m_path = QDir(folder).filePath(fileName());
}

HistoryStore::~HistoryStore() { close(); }

void HistoryStore::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

void HistoryStore::fail(const QString& what)
{
    m_failed = true;
    m_error = what;
}

bool HistoryStore::takeFailureNotice()
{
    if (!m_failed || m_told)
        return false;
    m_told = true;
    return true;
}

bool HistoryStore::exec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(sql)) {
        m_error = sql.section(u' ', 0, 1) + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    return true;
}

// Opens the database; for a write, makes it when missing and brings its schema up to date.
// A read never makes a file: a missing database simply has no races.
bool HistoryStore::open(Use use)
{
    if (m_open)
        return true;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no children's folder");
        return false;
    }
    const QFileInfo info(m_path);
    if (info.exists() && !info.isFile()) {
        m_error = m_path + QStringLiteral(" is not a file");
        return false;
    }
    if (!info.exists() && use == Use::Read)
        return false;
    const int found = connect();
    if (found < 0 || (use == Use::Read && found == 0)) {
        close();  // not a database of ours, or (for a read) an empty one: nothing to read
        return false;
    }
    m_open = true;
    // WAL: a writer never damages what was committed before, and a reader (the progress
    // window, an export) never blocks the game. A read of a database it cannot write still reads.
    const bool settled = exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(QStringLiteral("PRAGMA synchronous=FULL")) && exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if ((!settled && use == Use::Write) || (found < kSchemaVersion && !migrate())) {
        close();
        return false;
    }
    return true;
}

// The connection, opened, and the schema version it finds; -1 when the file is no database of
// this game (damaged, unreadable, locked away, or a newer game's).
int HistoryStore::connect()
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        m_error = QStringLiteral("Qt's SQLite driver (QSQLITE) is missing");
        return -1;
    }
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        m_error = db.lastError().text();
        return -1;
    }
    // A file that is no database fails its first read here, before anything is written to it.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        m_error = version.lastError().text();
        return -1;
    }
    const int found = version.value(0).toInt();
    if (found > kSchemaVersion) {
        // A newer game's database: read nothing into the wrong columns, write nothing.
        m_error = QStringLiteral("database version %1 is newer than this game's %2").arg(found).arg(kSchemaVersion);
        return -1;
    }
    return found;
}

// Each step and its new version number in one transaction: a migration cut short leaves the
// old version, whole.
bool HistoryStore::migrate()
{
    int version = 0;
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            return false;
        version = q.value(0).toInt();
    }
    while (version < kSchemaVersion) {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        bool ok = true;
        const QStringList statements = QString::fromLatin1(kMigrations[version]).split(u';', Qt::SkipEmptyParts);
        for (const QString& statement : statements)
            ok = ok && exec(statement);
        ok = ok && exec(QStringLiteral("PRAGMA user_version=%1").arg(version + 1));
        if (!ok || !exec(QStringLiteral("COMMIT"))) {
            const QString error = m_error;
            exec(QStringLiteral("ROLLBACK"));
            m_error = error;
            return false;
        }
        ++version;
    }
    return true;
}

bool HistoryStore::recordRace(HistoryRace& race)
{
    if (!open(Use::Write)) {
        fail(m_error);
        return false;
    }
    int64_t id = 0;
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        fail(m_error);
        close();  // a connection that lost its file or its lock is opened afresh next time
        return false;
    }
    afterStatement();
    if (!insertRace(race, id) || !exec(QStringLiteral("COMMIT"))) {
        const QString error = m_error;
        exec(QStringLiteral("ROLLBACK"));
        fail(error);
        close();
        return false;
    }
    race.id = id;
    return true;
}

void HistoryStore::afterStatement()
{
    if (m_afterStatement)
        m_afterStatement();
}

bool HistoryStore::insertRace(const HistoryRace& race, int64_t& id)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO race (player, started_at, mode, course_m, time_cs, place, right_count, "
                       "wrong_count, finished, aids)"
                       " VALUES (coalesce(?, ''), ?, coalesce(?, ''), ?, ?, ?, ?, ?, ?, coalesce(?, ''))"));
    q.addBindValue(race.player);
    q.addBindValue(race.startedAt.toString(kTimeFormat));
    q.addBindValue(race.mode);
    q.addBindValue(race.courseMetres);
    q.addBindValue(race.timeCs);
    q.addBindValue(race.place);
    q.addBindValue(race.right);
    q.addBindValue(race.wrong);
    q.addBindValue(race.finished ? 1 : 0);
    q.addBindValue(race.aids);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    id = q.lastInsertId().toLongLong();
    afterStatement();

    QSqlQuery a(db);
    a.prepare(QStringLiteral(
        "INSERT INTO answer (race_id, seq, sum_text, num1, num2, operator, kind, right_answer,"
        " typed, is_right, seconds, crashed) VALUES (?, ?, coalesce(?, ''), ?, ?, coalesce(?, ''), coalesce(?, ''), ?,"
        " coalesce(?, ''), ?, ?, ?)"));
    for (const HistoryAnswer& x : race.answers) {
        a.addBindValue(static_cast<qlonglong>(id));
        a.addBindValue(x.order);
        a.addBindValue(x.text);
        a.addBindValue(x.num1);
        a.addBindValue(x.num2);
        a.addBindValue(x.op);
        a.addBindValue(x.kind);
        a.addBindValue(x.rightAnswer);
        a.addBindValue(x.typed);
        a.addBindValue(x.right ? 1 : 0);
        a.addBindValue(x.seconds >= 0 ? QVariant(x.seconds) : QVariant(QMetaType(QMetaType::Double)));
        a.addBindValue(x.crashed ? 1 : 0);
        if (!a.exec()) {
            m_error = a.lastError().text();
            return false;
        }
        afterStatement();
    }
    return true;
}

// Runs `sql` over the races of `player` since `since` (all of them when it is not valid): %1 in
// `sql` stands for that condition on the race table. A query that fails is not active and leaves
// its error in lastError().
QSqlQuery HistoryStore::playerQuery(const QString& sql, const QString& player, const QDateTime& since)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql.arg(QStringLiteral("player = ? AND started_at >= coalesce(?, '')")));
    q.addBindValue(player);
    q.addBindValue(since.isValid() ? since.toString(kTimeFormat) : QString());
    if (!q.exec())
        m_error = q.lastError().text();
    return q;
}

std::vector<HistoryRace> HistoryStore::races(const QString& player, const QDateTime& since)
{
    std::vector<HistoryRace> out;
    if (!open(Use::Read))
        return out;
    QSqlQuery q = playerQuery(QStringLiteral("SELECT id, started_at, mode, course_m, time_cs, place, right_count,"
                                             " wrong_count, finished, aids FROM race WHERE %1 ORDER BY started_at, id"),
                              player, since);
    if (!q.isActive())
        return out;
    while (q.next()) {
        HistoryRace r;
        r.id = q.value(0).toLongLong();
        r.player = player;
        r.startedAt = QDateTime::fromString(q.value(1).toString(), kTimeFormat);
        r.mode = q.value(2).toString();
        r.courseMetres = q.value(3).toInt();
        r.timeCs = q.value(4).toInt();
        r.place = q.value(5).toInt();
        r.right = q.value(6).toInt();
        r.wrong = q.value(7).toInt();
        r.finished = q.value(8).toInt() != 0;
        r.aids = q.value(9).toString();
        out.push_back(std::move(r));
    }
    if (out.empty())
        return out;

    // The answers of the same races in one pass along the answers' own key (no sort needed).
    QHash<qint64, size_t> index;
    for (size_t i = 0; i < out.size(); ++i)
        index.insert(out[i].id, i);
    QSqlQuery a = playerQuery(QStringLiteral("SELECT race_id, seq, sum_text, num1, num2, operator, kind, right_answer,"
                                             " typed, is_right, seconds, crashed FROM answer WHERE race_id IN"
                                             " (SELECT id FROM race WHERE %1) ORDER BY race_id, seq"),
                              player, since);
    if (!a.isActive())
        return out;
    while (a.next()) {
        const auto found = index.constFind(a.value(0).toLongLong());
        if (found == index.constEnd())
            continue;
        HistoryAnswer x;
        x.order = a.value(1).toInt();
        x.text = a.value(2).toString();
        x.num1 = a.value(3).toInt();
        x.num2 = a.value(4).toInt();
        x.op = a.value(5).toString();
        x.kind = a.value(6).toString();
        x.rightAnswer = a.value(7).toInt();
        x.typed = a.value(8).toString();
        x.right = a.value(9).toInt() != 0;
        x.seconds = a.value(10).isNull() ? -1 : a.value(10).toDouble();
        x.crashed = a.value(11).toInt() != 0;
        out[found.value()].answers.push_back(std::move(x));
    }
    return out;
}

bool HistoryStore::canRead()
{
    if (!m_path.isEmpty() && !QFileInfo::exists(m_path))
        return true;
    return open(Use::Read);
}

bool HistoryStore::hasPlayer(const QString& player)
{
    if (!open(Use::Read))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM race WHERE player = ? LIMIT 1"));
    q.addBindValue(player);
    return q.exec() && q.next();
}

LearningAids HistoryStore::loadAids(const QString& player)
{
    LearningAids aids;
    if (!open(Use::Read))
        return aids;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT show_answer, wait, hint FROM learning_aids WHERE player = ?"));
    q.addBindValue(player);
    if (q.exec() && q.next()) {
        aids.showAnswer = q.value(0).toInt() != 0;
        aids.waitingHorses = q.value(1).toInt() != 0;
        aids.firstHint = q.value(2).toInt() != 0;
    }
    return aids;
}

bool HistoryStore::saveAids(const QString& player, const LearningAids& aids)
{
    if (!open(Use::Write)) {
        fail(m_error);
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(
        QStringLiteral("INSERT INTO learning_aids (player, show_answer, wait, hint) VALUES (?, ?, ?, ?)"
                       " ON CONFLICT (player) DO UPDATE SET show_answer = excluded.show_answer,"
                       " wait = excluded.wait, hint = excluded.hint"));
    q.addBindValue(player);
    q.addBindValue(aids.showAnswer ? 1 : 0);
    q.addBindValue(aids.waitingHorses ? 1 : 0);
    q.addBindValue(aids.firstHint ? 1 : 0);
    if (!q.exec()) {
        fail(q.lastError().text());
        close();
        return false;
    }
    return true;
}

}  // namespace pako
