/*
 * Checks that scoped cursor objects set Qt's override cursor when made and take it back once, at
 * the end of their scope or at an earlier release. Qt keeps these cursors on a stack shared by the
 * application, and the tests read its top.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "OverrideCursor.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;
using OverrideCursorTest = ShellTest;

// BitmapCursor stands for an empty stack; no test here sets that shape.
Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;
}

TEST_F(OverrideCursorTest, NestedCursorsAreRestoredInReverseOrder)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        OverrideCursor wait(Qt::WaitCursor);
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            OverrideCursor arrow(Qt::ArrowCursor);
            EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OverrideCursorTest, AReleasedCursorIsRestoredOnceOnly)
{
    OverrideCursor outer(Qt::ArrowCursor);
    {
        OverrideCursor wait(Qt::WaitCursor);
        wait.release();
        EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
        // A second restore here would take the outer arrow cursor off the stack.
        wait.release();
        EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
    }
    // The end of the released one leaves the outer cursor in place.
    EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
}

} // namespace
