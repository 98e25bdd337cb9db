// Equal texts held once: a long list of sums repeats the same few hundred texts ("7+2" comes
// back again and again), and each QString read from a file is an allocation of its own. A pool
// hands out one shared copy of each text it has seen (QString's implicit sharing), so a list
// built through it pays for each distinct text once. The pool only needs to live while the
// list is built; the texts stay shared after it is gone.
#pragma once

#include <QSet>
#include <QString>

namespace pako {

class TextPool {
public:
    // The pool's copy of `text` (taken into the pool if it is new), sharing its characters.
    QString share(const QString& text)
    {
        const auto held = m_texts.constFind(text);
        if (held != m_texts.cend())
            return *held;
        return *m_texts.insert(text);
    }

private:
    QSet<QString> m_texts;
};

}  // namespace pako
