// make_fuzz_seeds <corpus folder>: writes the seed files of the three fuzz targets with the
// game's own writers, into <corpus folder>/<target>/. Run by hand when a format changes; the
// seeds are committed, and `make fuzz` works on a copy of them.
#include "common/random.h"
#include "questions/question_gen.h"
#include "records/high_scores.h"
#include "records/player_file.h"
#include "records/review_file.h"
#include "settings/settings_record.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

using namespace pako;

namespace {

// The corpus folder, set once by main before any seed function runs; save resolves every target
// folder and file name against it.
QDir g_out;

// Makes <corpus>/<target> if it is not there yet, then writes the file, truncating any older seed
// of the same name; true only if every byte was written.
bool save(const QString& target, const QString& name, const QByteArray& bytes)
{
    if (!g_out.mkpath(target))
        return false;
    QFile file(g_out.filePath(target + u'/' + name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Only s.player goes through writePlayerData, into a byte array in memory, so the seed holds
// exactly the bytes the game's writer produces.
QByteArray playerBytes(const AppState& s)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writePlayerData(buf, s.player);
    return bytes;
}

// The count written is list.size() - 1 because element 0 is not a question: the list of element 0
// alone writes a count of 0, and with 7+2 added a count of 1. The list must hold at least element
// 0.
QByteArray reviewBytes(const std::vector<QuesRec>& list)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writeReviewList(buf, list, static_cast<int32_t>(list.size() - 1));
    return bytes;
}

// The name goes into the session before Dat_Default is called with that session, and the whole
// state is returned so playerBytes can take its player record.
AppState newPlayer(const QString& name)
{
    AppState s;
    s.session.UserNM = name;
    Dat_Default(s.player, s.session);
    return s;
}

// ok is chained with &&, so after the first failed save no later seed of this target is written
// and false goes back to main.
bool playerSeeds()
{
    const QString t = QStringLiteral("fuzz_player_file");
    bool ok = save(t, QStringLiteral("new_hiroshi.dat"), playerBytes(newPlayer(QStringLiteral("ひろし"))));
    ok = ok && save(t, QStringLiteral("new_taro.dat"), playerBytes(newPlayer(QStringLiteral("taro"))));

    // A player who has changed everything the settings window offers and run races.
    AppState s = newPlayer(QStringLiteral("はなこ"));
    s.player.Set_Kyori = 20;
    s.player.Set_Q_Syu.fill(kOn);
    s.player.Set_Q_Syu[0] = kOff;
    s.player.Set_Speeddown = kOn;
    s.player.Set_Tenkey = kOn;
    s.player.Set_KoukaOn = kOff;
    s.player.Set_Kankaku1 = 800;
    s.player.Set_Kankaku2 = 0;
    s.player.Own_Course = 3;
    s.player.Own_NM = QStringLiteral("ﾊﾔﾃ号");
    s.player.Etc_Course = {0, 1, 4, 2};
    s.player.Etc_NM = {QString(), QStringLiteral("ABC"), QString(), QStringLiteral("漢字のうま")};
    s.player.Etc_Speed = {0.0f, 40.0f, 22.0f, 0.0f};
    s.player.Etc_Jump = {0.0f, 0.1f, 1.0f, 0.55f};
    // Rows 1 to 8 are filled and row 0 keeps its defaults; for r = 3 a row gets Kaisu 9,
    // Heikin_Time 6300, Best_Time 5003, Worst_Time 9003 and Juni_Su {0, 3, 1, 0, 1}.
    for (int r = 1; r <= 8; ++r) {
        SeisekiRec& row = s.player.Seiseki[static_cast<size_t>(r)];
        row.Kaisu = r * 3;
        row.Heikin_Time = 6000 + r * 100;
        row.Best_Time = 5000 + r;
        row.Worst_Time = 9000 + r;
        row.Juni_Su = {0, int16_t(r), 1, 0, int16_t(r % 2)};
    }
    ok = ok && save(t, QStringLiteral("all_settings.dat"), playerBytes(s));

    // Names with no characters at all: the shortest file the writer makes.
    AppState empty = newPlayer(QString());
    empty.player.Etc_NM.fill(QString());
    ok = ok && save(t, QStringLiteral("empty_names.dat"), playerBytes(empty));
    return ok;
}

bool reviewSeeds()
{
    const QString t = QStringLiteral("fuzz_review_file");
    // A list of one default QuesRec is the required element 0, so empty.wrg is a file with a count
    // of 0.
    std::vector<QuesRec> list(1);
    bool ok = save(t, QStringLiteral("empty.wrg"), reviewBytes(list));

    QuesRec sevenPlusTwo;
    sevenPlusTwo.Num1 = 7;
    sevenPlusTwo.Num2 = 2;
    sevenPlusTwo.Ans = 9;
    sevenPlusTwo.QText = QStringLiteral("7+2");
    list.push_back(sevenPlusTwo);
    ok = ok && save(t, QStringLiteral("one.wrg"), reviewBytes(list));

    // One question of every kind, as a study race makes them (×, ÷ are double-byte).
    SeededRandom rnd(20240506);
    // assign drops the 7+2 question of the previous seed, so this file holds element 0, one
    // question per kind and the repeat: kQuesKinds + 1 questions.
    list.assign(1, QuesRec{});
    for (int kind = 1; kind <= kQuesKinds; ++kind)
        list.push_back(generateQuestion(rnd, kind));
    list.push_back(list[1]);  // a question missed twice is stored twice
    ok = ok && save(t, QStringLiteral("every_kind.wrg"), reviewBytes(list));
    return ok;
}

// The QSettings lives in the inner block so that it is destroyed, and its contents written to the
// INI file, before the file is opened for reading below; the temporary folder goes when dir does.
bool highScoreSeeds()
{
    const QString t = QStringLiteral("fuzz_high_scores");
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(path, QSettings::IniFormat);
        AppState s;
        s.session.Play_Mode = PlayMode::StudyHigh;
        High_Read(s.high, store, s.session.Play_Mode);
        s.player.Own_NM = QStringLiteral("ひろし");
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 8345,
                   QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        s.player.Own_NM = QStringLiteral("taro");
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 9001,
                   QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
        // The same store is reused for the second mode, so the seed file holds the tables of both
        // modes.
        s.session.Play_Mode = PlayMode::GameHigh;
        High_Read(s.high, store, s.session.Play_Mode);
        s.player.Own_NM = QStringLiteral("ﾊﾔﾃ, 号");
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 12345,
                   QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && save(t, QStringLiteral("both_tables.ini"), file.readAll());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program's own name, so one corpus folder means a size of 2; a wrong
    // count exits with 2, a failed write with 1.
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: make_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    g_out = QDir(args[1]);
    // mkpath(".") makes the corpus folder itself; || stops at the first failure, so a later target
    // is only written when every earlier one succeeded.
    if (!g_out.mkpath(QStringLiteral(".")) || !playerSeeds() || !reviewSeeds() || !highScoreSeeds()) {
        QTextStream(stderr) << "make_fuzz_seeds: could not write the seeds into " << args[1] << '\n';
        return 1;
    }
    return 0;
}
