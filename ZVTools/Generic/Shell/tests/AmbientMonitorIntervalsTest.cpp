/*
 * Checks the offered interval choices by key and text, and that the type is registered with Qt's
 * meta-type system.
 */
#include <gtest/gtest.h>

#include <QMetaType>

#include "AmbientMonitorIntervals.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;
using AmbientMonitorIntervalsTest = ShellTest;

TEST_F(AmbientMonitorIntervalsTest, ThreeIntervalsAreOfferedAndTheTypeIsKnownByName)
{
    const QMap<int, QString> expected { { 2, "10 minutes" }, { 3, "30 minutes" }, { 4, "60 minutes" } };
    EXPECT_EQ(ambientMonitorIntervalNames(), expected);
    const int type = QMetaType::type("AmbientMonitorIntervals");
    // QMetaType::type gives UnknownType for an unregistered name, so the size below is read after
    // this check.
    ASSERT_NE(type, int(QMetaType::UnknownType));
    EXPECT_EQ(QMetaType::sizeOf(type), 4);
}

} // namespace
