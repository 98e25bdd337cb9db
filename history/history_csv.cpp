/*
 * Turns a list of races into the bytes of a CSV file and writes them to disk. historyCsv builds
 * one header row from kColumns, then for each race writes its eleven race fields followed by the
 * eleven answer fields of each answer, or by eleven empty ones when the race has no answers;
 * free-text fields pass through field. writeHistoryCsv writes that text through a QSaveFile, so a
 * failed write leaves any earlier file as it was.
 */
#include "history/history_csv.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace pako {

namespace {

// Twenty-two names: the first eleven match raceColumns below and the last eleven match
// answerColumns, so every row has the same count.
const char* const kColumns[] = {"player", "started_at", "mode",  "course_m", "time",    "time_cs", "place",    "right",
                                "wrong",  "finished",   "aids",  "order",    "sum",     "num1",    "operator", "num2",
                                "kind",   "answer",     "typed", "is_right", "seconds", "crashed"};

// A text field is written as text: one a spreadsheet would take for a formula (a name or a
// sum from a file may start with "=", "+", "-" or "@") gets an apostrophe in front, which
// spreadsheets show as plain text; quotes, commas and line breaks are quoted as CSV does.
QString field(const QString& raw)
{
    // Tab and carriage return are in the set too. Example: =1+1 is written '=1+1, and a,b is
    // written inside double quotes; any double quote inside is doubled.
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    const QString text = !raw.isEmpty() && kFormulaStarts.contains(raw.front()) ? u'\'' + raw : raw;
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Hundredths as minutes:seconds.hundredths, each padded to two digits, so 12345 gives 02:03.45.
// Minutes are not capped at 59.
QString timeText(int cs)
{
    return QStringLiteral("%1:%2.%3")
        .arg(cs / 6000, 2, 10, QChar(u'0'))
        .arg(cs / 100 % 60, 2, 10, QChar(u'0'))
        .arg(cs % 100, 2, 10, QChar(u'0'));
}

}  // namespace

QByteArray historyCsv(const std::vector<HistoryRace>& races)
{
    QString text;
    QStringList head;
    for (const char* c : kColumns)
        head << QString::fromLatin1(c);
    text += head.join(u',') + QStringLiteral("\r\n");
    for (const HistoryRace& r : races) {
        // A place of 0, meaning no race against the computer horses, is written as an empty field.
        const QStringList raceColumns{field(r.player),
                                      r.startedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                      r.mode,
                                      QString::number(r.courseMetres),
                                      timeText(r.timeCs),
                                      QString::number(r.timeCs),
                                      r.place > 0 ? QString::number(r.place) : QString(),
                                      QString::number(r.right),
                                      QString::number(r.wrong),
                                      r.finished ? QStringLiteral("1") : QStringLiteral("0"),
                                      field(r.aids)};
        const QString race = raceColumns.join(u',');
        if (r.answers.empty()) {
            // Eleven commas after the eleven race fields keep the row at twenty-two fields, all of
            // the answer ones empty.
            text += race + QString(11, u',') + QStringLiteral("\r\n");
            continue;
        }
        for (const HistoryAnswer& a : r.answers) {
            const QStringList answerColumns{QString::number(a.order),
                                            field(a.text),
                                            QString::number(a.num1),
                                            a.op,
                                            QString::number(a.num2),
                                            a.kind,
                                            QString::number(a.rightAnswer),
                                            field(a.typed),
                                            a.right ? QStringLiteral("1") : QStringLiteral("0"),
                                            a.seconds >= 0 ? QString::number(a.seconds, 'f', 2) : QString(),
                                            a.crashed ? QStringLiteral("1") : QStringLiteral("0")};
            text += race + u',' + answerColumns.join(u',') + QStringLiteral("\r\n");
        }
    }
    // The byte-order mark goes before the UTF-8 text so that spreadsheets detect the encoding.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool writeHistoryCsv(const std::vector<HistoryRace>& races, const QString& file, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A folder is refused before QSaveFile is opened, with a message of its own.
    if (QFileInfo(file).isDir())
        return refuse(file + QStringLiteral(" is a folder"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return refuse(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    const QByteArray bytes = historyCsv(races);
    // A short write or a failed commit leaves the target file with its old content.
    if (out.write(bytes) != bytes.size() || !out.commit())
        return refuse(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    return true;
}

}  // namespace pako
