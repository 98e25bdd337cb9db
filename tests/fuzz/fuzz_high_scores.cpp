// libFuzzer target: the high-score tables as read from the per-user settings store. The input
// is the store's file itself, whatever it holds. Every slot of both tables reads as a usable
// entry (a time of 0 or more, a valid date), a slot whose time does not read is empty, and a
// table the game saves reads back exactly as it was.
#include "records/high_scores.h"
#include "tests/fuzz/fuzz_check.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace pako;
using pako::fuzz::check;

namespace {

uint64_t g_run = 0;

// The settings store saves through QSaveFile, which waits for the disk on every save: in
// memory (/dev/shm, where there is one) the target runs several times faster.
QTemporaryDir& scratchDir()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/pako_fuzz_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/pako_fuzz_XXXXXX"));
    return dir;
}

void checkTable(const AppState& s)
{
    for (int i = 1; i <= 10; ++i) {
        const HighRec& h = s.high.High[static_cast<size_t>(i)];
        check(h.High_Time >= 0, "a negative time in the table");
        check(h.High_YMD.isValid(), "an invalid date in the table");
    }
}

// Reads both tables, enters a race, and reads the saved table back through a fresh store.
void exercise(const QString& path, PlayMode mode)
{
    AppState s;
    s.session.Play_Mode = mode;
    s.player.Own_NM = QStringLiteral("<b>ひろし</b>, @x");
    {
        QSettings store(path, QSettings::IniFormat);
        High_Read(s.high, store, s.session.Play_Mode);
        checkTable(s);
        const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
        bool saved = false;
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 4321, now, &saved);
        checkTable(s);
        // A store that did not take the table (far too large, say) has nothing to read back.
        if (!saved)
            return;
    }
    AppState back;
    back.session.Play_Mode = mode;
    QSettings again(path, QSettings::IniFormat);
    High_Read(back.high, again, back.session.Play_Mode);
    for (int i = 1; i <= 10; ++i)
        check(back.high.High[static_cast<size_t>(i)] == s.high.High[static_cast<size_t>(i)],
              "a saved slot read back different");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return scratchDir().isValid() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One file for every run, so that the settings store's cache of parsed files keeps one
    // entry (a growing cache would look like a leak). The cache re-reads a file whose size or
    // time stamp changed: every run stamps its input with a time of its own, long past.
    const QString path = scratchDir().filePath(QStringLiteral("store.ini"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the store file");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(946684800 + static_cast<qint64>(++g_run), Qt::UTC);
        check(file.setFileTime(stamp, QFileDevice::FileModificationTime), "cannot stamp the store file");
    }
    exercise(path, PlayMode::StudyHigh);
    exercise(path, PlayMode::GameHigh);
    return 0;
}
