// The crash test's child: saves the way the game does, over and over, until it is killed.
//
//   crash_saver settings <folder>          the settings window closing, two versions in turn
//   crash_saver race <folder> <store>      the end of a study race, two versions in turn
//   crash_saver high <folder> <store>      the end of a high-score race, two versions in turn
//   crash_saver register <folder>          new players new0000, new0001, ... one after another
//   crash_saver reset <folder> <count>     players p00 .. p<count-1> registered again, then waits
//
// Every save starts from the files as the test left them, so that each file can only ever be
// the test's version or one of the two the child writes. "ready" on stdout once it begins.
#include "records/high_scores.h"
#include "records/player_folder.h"
#include "records/review_file.h"
#include "tests/crash/crash_scenario.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QThread>

#include <cstdio>

using namespace pako;
using namespace pako::crash;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString what = args[1];
    const QString appPath = QDir(args[2]).absolutePath() + u'/';
    const Session taro = sessionOf(appPath, QStringLiteral("taro"));

    auto ready = [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    };

    if (what == u"settings") {
        PlayerData start;
        if (!Dat_Read(taro, start))
            return 3;
        ready();
        for (int i = 0;; ++i)
            Dat_Write(taro, settingsVersion(start, i % 2));
    }
    if (what == u"race" && args.size() >= 4) {
        PlayerData player;
        ReviewList review;
        if (!Dat_Read(taro, player) || !Wrg_Read(review, taro))
            return 3;
        QSettings store(args[3], QSettings::IniFormat);
        ready();
        for (int i = 0;; ++i)
            studyRaceEnd(taro, player, review, i % 2, store);
    }
    if (what == u"high" && args.size() >= 4) {
        const Session high = sessionOf(appPath, QStringLiteral("taro"), PlayMode::StudyHigh);
        QSettings store(args[3], QSettings::IniFormat);
        HighTable table;
        High_Read(table, store, PlayMode::StudyHigh);
        ready();
        for (int i = 0;; ++i)
            highRaceEnd(high, table, i % 2, store);
    }
    if (what == u"register") {
        ready();
        for (int n = 0; n < 100000; ++n) {
            const Session s = sessionOf(appPath, newName(n));
            PlayerData fresh;
            Dat_Default(fresh, s);
            Dat_Write(s, fresh);
        }
    }
    if (what == u"reset" && args.size() >= 4) {
        ready();
        const int count = args[3].toInt();
        for (int n = 0; n < count; ++n) {
            const Session s = sessionOf(appPath, resetName(n));
            PlayerData fresh;
            Dat_Default(fresh, s);
            resetPlayerFiles(s, fresh);
        }
        std::fputs("done\n", stdout);
        std::fflush(stdout);
    }
    // Nothing more to save: wait to be killed.
    for (;;)
        QThread::sleep(1);
}
