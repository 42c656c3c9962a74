/*
 * Checks that a message box shown under an Hourglass gets the arrow pointer and that the wait
 * pointer returns afterwards, also with one Hourglass inside another.
 */
#include "controls/Hourglass.h"
#include "controls/MessageBox.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

int ShapeNow()
{
    const QCursor* c = QApplication::overrideCursor();
    // Qt's cursor shapes count from 0, so -1 can stand for no override at all.
    return c ? int(c->shape()) : -1;
}

// Shows a message through a handler that notes the pointer it sees.
int ShapeWhileAMessageShows()
{
    // A result of -2 would mean that the handler was never called.
    int seen = -2;
    const MsgBoxHandler previous = SetMsgBoxHandler([&](const MsgBoxCall&) {
        seen = ShapeNow();
        return MsgBoxResult::Ok;
    });
    MsgBox(QStringLiteral("text"));
    // The handler refers to a local variable, so it must be taken out before this function
    // returns.
    SetMsgBoxHandler(previous);
    return seen;
}

} // namespace

TEST(Hourglass, AMessageShowsTheArrowOverItAndTheHourglassComesBack)
{
    ASSERT_EQ(ShapeNow(), -1);
    EXPECT_EQ(ShapeWhileAMessageShows(), -1); // no pointer set: none is added
    EXPECT_EQ(ShapeNow(), -1);
    {
        const Hourglass outer;
        EXPECT_EQ(ShapeNow(), int(Qt::WaitCursor));
        EXPECT_EQ(ShapeWhileAMessageShows(), int(Qt::ArrowCursor));
        EXPECT_EQ(ShapeNow(), int(Qt::WaitCursor));
        {
            const Hourglass inner;
            EXPECT_EQ(ShapeWhileAMessageShows(), int(Qt::ArrowCursor));
            EXPECT_EQ(ShapeNow(), int(Qt::WaitCursor));
        }
        EXPECT_EQ(ShapeNow(), int(Qt::WaitCursor));
    }
    EXPECT_EQ(ShapeNow(), -1);
}
