// One running copy per user: a lock file in the per-user runtime folder. A lock left behind by
// a copy that crashed is recognised (its process is gone) and taken over.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace pako {

class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    // True when this copy is the only one; it then holds the lock until destroyed.
    bool acquire();
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

inline const QString kDoubleStartTitle = QStringLiteral("ダブルきどう");
inline const QString kDoubleStartText = QStringLiteral("「ピコリン！」 は すでに うごいています！");

}  // namespace pako
