// Shared by the history tests: a history record made by hand, and a look at a database with a
// connection of its own (as another program would see the file).
#pragma once

#include "history/history_record.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>

namespace pako::test {

// A finished study race of `sums` sums on `day`, every third one missed.
inline HistoryRace handMadeRace(const QString& player, const QDateTime& started, int sums = 3)
{
    HistoryRace r;
    r.player = player;
    r.startedAt = started;
    r.mode = QStringLiteral("B");
    r.courseMetres = 500;
    r.timeCs = 4567;
    r.place = 2;
    for (int k = 1; k <= sums; ++k) {
        HistoryAnswer a;
        a.order = k;
        a.num1 = k;
        a.num2 = 2;
        a.op = QStringLiteral("+");
        a.text = QString::number(k) + QStringLiteral("+2");
        a.kind = QStringLiteral("1");
        a.rightAnswer = k + 2;
        a.right = k % 3 != 0;
        a.crashed = !a.right;
        a.typed = a.right ? QString::number(k + 2) : QStringLiteral("9 %1").arg(k + 2);
        a.seconds = 1.5 + k;
        r.answers.push_back(a);
        (a.right ? r.right : r.wrong) += 1;
    }
    return r;
}

// A connection of its own to a database file, closed and removed when it goes.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path) : m_name(QStringLiteral("raw_%1").arg(next()++))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
        db.open();
    }
    ~RawDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    static std::atomic<int>& next()
    {
        static std::atomic<int> n{0};
        return n;
    }
    QString m_name;
};

}  // namespace pako::test
