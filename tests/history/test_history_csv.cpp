// The export read back by an independent reader: Python's csv module reads the file (UTF-8
// with its byte-order mark) and its sqlite3 module the database, and every answer of the
// database is one row of the file with its race's columns; a race without sums is one row.
#include "history/history_csv.h"
#include "history/history_store.h"
#include "tests/history/history_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako;

namespace {

const QDateTime kMorning(QDate(2026, 3, 2), QTime(9, 15, 0));

// Reads the CSV and the database and prints what it found as JSON.
const char* const kReader = R"PY(
import csv, json, sqlite3, sys
csv_path, db_path = sys.argv[1], sys.argv[2]
raw = open(csv_path, 'rb').read()
with open(csv_path, newline='', encoding='utf-8-sig') as f:
    rows = list(csv.DictReader(f))
db = sqlite3.connect(db_path)
answers = db.execute(
    "SELECT r.player, r.started_at, r.mode, r.place, a.seq, a.sum_text, a.typed, a.is_right, a.seconds, r.aids"
    " FROM answer a JOIN race r ON r.id = a.race_id ORDER BY r.started_at, r.id, a.seq").fetchall()
races = db.execute("SELECT count(*) FROM race").fetchone()[0]
print(json.dumps({
    "bom": raw[:3] == b'\xef\xbb\xbf',
    "crlf": raw.count(b'\r\n') == raw.count(b'\n'),
    "columns": list(rows[0].keys()) if rows else [],
    "rows": rows,
    "db": [list(a) for a in answers],
    "races": races,
}, ensure_ascii=False))
)PY";

TEST(HistoryCsv, ReadBackByPythonsCsvAndSqlite3)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    HistoryRace a = test::handMadeRace(QStringLiteral("たろう, \"タロ\""), kMorning, 4);
    a.aids = QStringLiteral("show-answer wait");
    HistoryRace game = test::handMadeRace(QStringLiteral("たろう, \"タロ\""), kMorning.addSecs(600), 0);
    game.mode = QStringLiteral("G");
    game.place = 1;
    HistoryRace b = test::handMadeRace(QStringLiteral("たろう, \"タロ\""), kMorning.addDays(1), 3);
    b.answers[0].seconds = -1;
    b.answers[0].op = QStringLiteral("×");
    b.answers[0].text = QStringLiteral("1×2");
    b.finished = false;
    b.place = 0;
    for (HistoryRace* r : {&a, &game, &b})
        ASSERT_TRUE(store.recordRace(*r));

    const QString csv = dir.filePath(QStringLiteral("たろう.csv"));
    QString error;
    ASSERT_TRUE(writeHistoryCsv(store.races(a.player), csv, &error)) << error.toStdString();

    QProcess py;
    py.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReader), csv, store.filePath()});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    EXPECT_TRUE(out[QStringLiteral("bom")].toBool());
    EXPECT_TRUE(out[QStringLiteral("crlf")].toBool());
    EXPECT_EQ(out[QStringLiteral("races")].toInt(), 3);
    const QStringList columns = out[QStringLiteral("columns")].toVariant().toStringList();
    EXPECT_EQ(columns.join(u','),
              QStringLiteral("player,started_at,mode,course_m,time,time_cs,place,right,wrong,finished,aids,order,sum,"
                             "num1,operator,num2,kind,answer,typed,is_right,seconds,crashed"));

    const QJsonArray rows = out[QStringLiteral("rows")].toArray();
    const QJsonArray db = out[QStringLiteral("db")].toArray();
    ASSERT_EQ(db.size(), 7);
    ASSERT_EQ(rows.size(), 8);  // 7 answers and the game race
    int dbRow = 0;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject row = rows[i].toObject();
        auto col = [&row](const char* name) { return row[QLatin1String(name)].toString(); };
        EXPECT_EQ(col("player"), QStringLiteral("たろう, \"タロ\""));
        if (col("mode") == QStringLiteral("G")) {
            EXPECT_EQ(col("place"), QStringLiteral("1"));
            EXPECT_EQ(col("sum"), QString());
            EXPECT_EQ(col("crashed"), QString());
            continue;
        }
        const QJsonArray d = db[dbRow++].toArray();
        EXPECT_EQ(col("started_at"), d[1].toString().replace(u'T', u' '));
        EXPECT_EQ(col("mode"), d[2].toString());
        EXPECT_EQ(col("order"), QString::number(d[4].toInt()));
        EXPECT_EQ(col("sum"), d[5].toString());
        EXPECT_EQ(col("typed"), d[6].toString());
        EXPECT_EQ(col("is_right"), QString::number(d[7].toInt()));
        EXPECT_EQ(col("seconds"), d[8].isNull() ? QString() : QString::number(d[8].toDouble(), 'f', 2));
        EXPECT_EQ(col("aids"), d[9].toString());
        EXPECT_EQ(col("sum"), col("num1") + col("operator") + col("num2"));
    }
    EXPECT_EQ(dbRow, 7);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("time")].toString(), QStringLiteral("00:45.67"));
    EXPECT_EQ(rows[7].toObject()[QStringLiteral("finished")].toString(), QStringLiteral("0"));
    EXPECT_EQ(rows[5].toObject()[QStringLiteral("sum")].toString(), QStringLiteral("1×2"));
}

// A file that cannot be written (a folder in its place, a folder that does not exist) is a
// clear refusal, and no partial file is left.
TEST(HistoryCsv, AnUnwritableFileIsRefusedWithAReason)
{
    QTemporaryDir dir;
    for (const QString& file : {dir.path(), dir.filePath(QStringLiteral("no/such/folder/x.csv"))}) {
        QString error;
        EXPECT_FALSE(writeHistoryCsv({}, file, &error));
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// A name or a sum read from a file is written as text: a spreadsheet opening the export takes a
// field that starts with "=", "+", "-" or "@" for a formula and would run it.
TEST(HistoryCsv, TextThatASpreadsheetWouldRunIsWrittenAsText)
{
    HistoryRace race;
    race.player = QStringLiteral("=HYPERLINK(\"http://x\",\"a\")");
    race.mode = QStringLiteral("B");
    HistoryAnswer answer;
    answer.order = 1;
    answer.text = QStringLiteral("+1+1");
    answer.typed = QStringLiteral("@SUM(1)");
    race.answers.push_back(answer);
    race.answers.push_back(answer);
    race.answers[1].text = QStringLiteral("-2");
    race.answers[1].typed = QStringLiteral("7");
    const QString csv = QString::fromUtf8(historyCsv({race}).mid(3));
    const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\",")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",'+1+1,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",'@SUM(1),"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",'-2,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",7,"))) << lines[2].toStdString();
}

}  // namespace
