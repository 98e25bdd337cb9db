// Tests reach a window's controls by their object names, as a user reaches them by sight.
#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace pako::test {

template <typename T>
T* child(const QObject& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

}  // namespace pako::test
