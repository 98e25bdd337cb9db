// One running copy per children's folder and per settings store: a lock file in each place
// that must not be written by two copies at once. The children's folder may be shared by
// several computers over the network, so a held lock is refreshed every half minute and a
// lock from another computer that has not been refreshed for two minutes counts as left
// behind. A lock whose owner is gone (crash, power cut, an empty or garbled lock file) never
// keeps the game from starting.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;
class QTimer;

namespace pako {

class SingleInstance : public QObject {
public:
    enum class Result {
        Alone,            // every lock is ours
        AnotherCopyRuns,  // a running copy holds one of them; this copy must stop
        Unguarded,        // some lock could not be taken at all (read-only or full folder ...):
                          // the game can play, but nothing keeps a second copy out
    };

    // Empty paths are skipped (no settings store on disk, for example).
    explicit SingleInstance(const QStringList& lockPaths, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the locks in order; on AnotherCopyRuns none is kept. While any is held, a timer
    // refreshes them.
    Result acquire();
    // Marks every held lock as alive now (the timer's work).
    void heartbeat();

    // The lock of the children's folder (the game's working folder) and of the settings store.
    static QString folderLockPath(const QString& folder);
    static QString storeLockPath(const QString& storeFile);

    static constexpr int kHeartbeatMs = 30 * 1000;
    static constexpr int kStaleMs = 2 * 60 * 1000;

private:
    QStringList m_paths;
    std::vector<std::unique_ptr<QLockFile>> m_held;
    QTimer* m_timer = nullptr;
};

inline const QString kDoubleStartTitle = QStringLiteral("ダブルきどう");
inline const QString kDoubleStartText = QStringLiteral("「ピコリン！」 は すでに うごいています！");
inline const QString kNoLockTitle = QStringLiteral("ダブルきどう チェック");
inline const QString kNoLockText =
    QStringLiteral("「ピコリン！」が ほかに うごいて いないか しらべられませんでした！\nこのまま あそべます。");

}  // namespace pako
