#include "records/high_scores.h"

#include "common/app_path.h"
#include "common/lock_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>

namespace pako {

namespace {

const QString kGroup = QStringLiteral("Setting");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

QString key(const char* name, int k) { return QLatin1String(name) + QString::number(k); }

// How long the end of a race may wait for another writer of the store to finish.
constexpr std::chrono::milliseconds kStoreLockWait{300};

// A hand-edited INI value with a comma reads back as a list; take it as the text it was.
QString valueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

}  // namespace

int highKeyBase(PlayMode playMode) { return playMode == PlayMode::StudyHigh ? 1 : 11; }

QString highDateText(const QDateTime& when) { return when.toString(kDateFormat); }

std::optional<QDateTime> parseHighDate(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;
    // Older stores hold whatever the system's general date format gave: with or without the
    // time, with or without leading zeros. One-letter fields take one or two digits.
    static const char* const dateTimeForms[] = {
        "yyyy/M/d H:m:s", "yyyy/M/d H:m",       "yyyy-M-d H:m:s",    "yyyy-M-d H:m",   "yyyy-M-dTH:m:s",
        "yyyy.M.d H:m:s", "yyyy年M月d日 H:m:s", "M/d/yyyy h:m:s AP", "M/d/yyyy H:m:s", "d.M.yyyy H:m:s",
    };
    for (const char* form : dateTimeForms) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromUtf8(form));
        if (dt.isValid())
            return dt;
    }
    if (const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs); iso.isValid())
        return iso.toLocalTime();
    static const char* const dateForms[] = {
        "yyyy/M/d", "yyyy-M-d", "yyyy.M.d", "yyyy年M月d日", "M/d/yyyy", "d.M.yyyy",
    };
    for (const char* form : dateForms) {
        const QDate d = QDate::fromString(t, QString::fromUtf8(form));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

std::optional<int32_t> parseHighTime(const QString& text)
{
    bool ok = false;
    const int32_t t = text.trimmed().toInt(&ok, 10);
    // No race is timed beyond kNoTime (the clock stops there), so a larger value is damage.
    if (!ok || t < 0 || t > kNoTime)
        return std::nullopt;
    return t;
}

void High_Read(HighTable& table, QSettings& store, PlayMode mode)
{
    const int k0 = highKeyBase(mode);
    store.beginGroup(kGroup);
    for (int i = 1; i <= 10; ++i) {
        const int k = k0 + i - 1;
        HighRec rec;
        const QVariant time = store.value(key("High_Time", k));
        if (time.isValid()) {
            const std::optional<int32_t> t = parseHighTime(valueText(time));
            if (!t) {
                table.High[i] = HighRec{};
                continue;
            }
            rec.High_Time = *t;
        }
        const QVariant name = store.value(key("High_NM", k));
        if (name.isValid())
            rec.High_NM = valueText(name);
        const QVariant date = store.value(key("High_YMD", k));
        if (date.isValid())
            rec.High_YMD = parseHighDate(valueText(date)).value_or(emptyHighDate());
        table.High[i] = rec;
    }
    store.endGroup();
    // The entry rule relies on the order: a slot emptied above (or a table put in another
    // order by hand) would otherwise take the next entry above faster ones. Equal times keep
    // their stored order; empty slots, timed kNoTime, come last.
    std::stable_sort(table.High.begin() + 1, table.High.end(),
                     [](const HighRec& a, const HighRec& b) { return a.High_Time < b.High_Time; });
}

bool High_Save(PlayMode playMode, const HighTable& table, QSettings& store)
{
    const QString path = store.fileName();
    const QFileInfo file(path);
    // A store far beyond any real size would take seconds and most of the memory to read.
    if (path.isEmpty() || (file.exists() && (!file.isFile() || file.size() > kMaxStoreBytes)))
        return false;
    if (!QFileInfo(file.absolutePath()).isDir() && !QDir().mkpath(file.absolutePath()))
        return false;

    // QSettings waits without end for the lock it takes while writing (and 30 s for an empty
    // lock file, which a crash during a write leaves). The same lock is taken here first, with
    // a short wait and clearing what a dead writer left; if it cannot be had, the store is
    // not touched and the race ends at once.
    {
        QLockFile probe(path + QStringLiteral(".lock"));
        if (takeLock(probe, kStoreLockWait) != LockTake::Taken)
            return false;
    }

    // A writer of its own: QSettings keeps the first error it meets for good, so the store of
    // the whole run would still report a file it once could not parse. The writer shares the
    // store's contents, so the store sees the table at once.
    QStringList written;
    QSettings writer(path, store.format());
    const int k0 = highKeyBase(playMode);
    writer.beginGroup(kGroup);
    for (int i = 1; i <= 10; ++i) {
        const int k = k0 + i - 1;
        written << table.High[i].High_NM << highDateText(table.High[i].High_YMD)
                << QString::number(table.High[i].High_Time);
        writer.setValue(key("High_NM", k), written[written.size() - 3]);
        writer.setValue(key("High_YMD", k), written[written.size() - 2]);
        writer.setValue(key("High_Time", k), written.back());
    }
    writer.endGroup();
    writer.sync();
    if (writer.status() == QSettings::NoError)
        return true;
    if (writer.status() == QSettings::AccessError)
        return false;

    // FormatError: the file changed since it was read and did not parse, which QSettings
    // reports even when its write went through (a later write error is then not reported).
    // A copy of what is on the disk now tells which.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("store.ini"));
    if (!scratch.isValid() || !QFile::copy(path, copy))
        return false;
    QSettings back(copy, QSettings::IniFormat);
    back.beginGroup(kGroup);
    for (int i = 1; i <= 10; ++i) {
        const int k = k0 + i - 1;
        const qsizetype at = (i - 1) * 3;
        if (valueText(back.value(key("High_NM", k))) != written[at]
            || valueText(back.value(key("High_YMD", k))) != written[at + 1]
            || valueText(back.value(key("High_Time", k))) != written[at + 2])
            return false;
    }
    return true;
}

bool High_Check(HighTable& table, QSettings& store, PlayMode mode, const QString& ownName, int32_t t,
                const QDateTime& now, bool* saved)
{
    t = std::clamp<int32_t>(t, 0, kNoTime);
    int slot = 0;
    for (int i = 1; i <= 10; ++i) {
        if (table.High[i].High_Time >= t) {
            slot = i;
            break;
        }
    }
    if (slot != 0) {
        for (int j = 10; j > slot; --j)
            table.High[j] = table.High[j - 1];
        // The store keeps whole seconds; so does the table, so a reload shows the same entry.
        const QTime time = now.time();
        QDateTime stamp = now;
        stamp.setTime(QTime(time.hour(), time.minute(), time.second()));
        table.High[slot] = HighRec{ownName, stamp, t};
    }

    const bool ok = High_Save(mode, table, store);
    if (saved)
        *saved = ok;
    return slot != 0;
}

HighStorePlace highStorePlace()
{
    // Without a home folder the standard place would be "/.config" at the root of the disk.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const bool usable = (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) || hasHomeFolder();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!usable || base.isEmpty())
        return {QString(), HighStorePlace::Problem::NoHome};
    const QString file = base + QStringLiteral("/Pako_Rin/Pako_Rin.conf");
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || info.size() > kMaxStoreBytes))
        return {file, HighStorePlace::Problem::Unusable};
    return {file, HighStorePlace::Problem::None};
}

}  // namespace pako
