/*
 * Checks that RunInBackground does its work on another thread while the calling thread waits for
 * the end and still handles the window's events. A WorkView names the window, the controls to
 * disable and the progress text; the work gets a WorkControl to report its count and to see a
 * request to stop. The call returns true for work that ran whole and false for work that was
 * stopped, and rethrows what the work threw. After each of these endings the tests look for the
 * same state: the panel gone and the controls as they were before.
 */
#include "controls/BackgroundWork.h"

#include "tests/support/AllocationLimit.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// A window with two controls the work keeps from the user (one disabled
// already) and one it leaves alone.
struct WorkWindow {
    // Declared first, since the buttons take it as their parent when they are made; it deletes
    // them in the end.
    QWidget window;
    QPushButton* start = new QPushButton(QStringLiteral("Start"), &window);
    QPushButton* off = new QPushButton(QStringLiteral("Off"), &window);
    QPushButton* quit = new QPushButton(QStringLiteral("Quit"), &window);
    WorkWindow()
    {
        window.resize(500, 300);
        off->setEnabled(false);
        window.show();
    }
    WorkView View()
    {
        WorkView v;
        v.window = &window;
        v.disabled = {start, off};
        // CountText makes strings of both numbers, so the text reads like "Working 1,200 of
        // 2,000,000".
        v.describe = [](const WorkControl& c) {
            return QStringLiteral("Working %1 of %2").arg(CountText(c.Done()), CountText(c.Total()));
        };
        return v;
    }
    // Finds the panel by its object name, or gives null, which the tests take as the sign that it
    // has been removed.
    QWidget* Panel() const { return window.findChild<QWidget*>(QStringLiteral("WorkPanel")); }
};

// Work that counts up until it is asked to stop (or reaches `until`).
void CountUntilStopped(WorkControl& c, qint64 until = -1)
{
    // Counting starts at 1, so the default of -1 is not met and just a stop request ends the loop.
    // With a limit, the count ends before it: until = 5 reports 1 to 4.
    for (qint64 i = 1; !c.StopRequested() && i != until; ++i) {
        c.Report(i, 2000000);
        // At 50 microseconds or more a step, the reported total of 2,000,000 would take at least
        // 100 seconds, so a stop after 250 ms finds the work well short of it.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

} // namespace

TEST(BackgroundWork, WorkRunToItsEndGivesItsResultAndTheControlsBackAsTheyWere)
{
    WorkWindow w;
    std::thread::id workThread;
    bool startOffDuring = false;
    int sum = 0;
    EXPECT_TRUE(RunInBackground(w.View(), [&](WorkControl&) {
        workThread = std::this_thread::get_id();
        for (int i = 1; i <= 100; ++i)
            sum += i;
    }));
    // Plain variables will do for the results, because the call returns after the work has ended.
    EXPECT_EQ(sum, 5050);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(w.start->isEnabled());
    // It was disabled before the work, so giving the controls back must not enable it.
    EXPECT_FALSE(w.off->isEnabled());
    EXPECT_EQ(w.Panel(), nullptr);

    // Meanwhile the window takes events, its listed controls disabled. The
    // work goes on until the window has had a few turns, which a busy
    // machine may give it slowly, or for half a minute.
    std::atomic<int> turns{0};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The timer fires on the calling thread while the work thread reads the count, hence the
        // atomic. It gets its turns just because RunInBackground keeps handling events.
        ++turns;
        // The quit button isn't in the view's list and must stay usable.
        startOffDuring = !w.start->isEnabled() && !w.off->isEnabled() && w.quit->isEnabled();
    });
    tick.start(5);
    EXPECT_TRUE(RunInBackground(w.View(), [&](WorkControl& c) {
        const QDeadlineTimer deadline(30000);
        for (qint64 i = 1; turns.load() <= 3 && !deadline.hasExpired(); ++i) {
            c.Report(i, 2000000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }));
    EXPECT_GT(turns.load(), 3);
    EXPECT_TRUE(startOffDuring);
    EXPECT_TRUE(w.start->isEnabled());
    EXPECT_FALSE(w.off->isEnabled());
}

TEST(BackgroundWork, EscapeCancelAndACloseStopTheWorkAtOnce)
{
    enum How { Escape, Cancel, Close };
    for (How how : {Escape, Cancel, Close}) {
        SCOPED_TRACE(int(how));
        WorkWindow w;
        QString shown;
        int bar = -1;
        qint64 stopMs = -1;
        QElapsedTimer sinceStop;
        // The timer is set before the blocking call and goes off inside it. By then the panel has
        // to be up, with its text and bar filled from the reports.
        QTimer::singleShot(250, &w.window, [&] {
            QWidget* panel = w.Panel();
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            shown = panel->findChild<QLabel*>(QStringLiteral("WorkText"))->text();
            bar = panel->findChild<QProgressBar*>(QStringLiteral("WorkBar"))->value();
            // Started before the key, click or close is sent, so the time measured covers the
            // whole way from the input to the return of RunInBackground.
            sinceStop.start();
            // The key goes to a button outside the panel, so Escape has to work without the panel
            // having the focus.
            if (how == Escape)
                QTest::keyClick(w.quit, Qt::Key_Escape);
            else if (how == Cancel)
                QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("WorkCancel")), Qt::LeftButton);
            else
                w.window.close();
        });
        const bool whole = RunInBackground(w.View(), [&](WorkControl& c) { CountUntilStopped(c); });
        stopMs = sinceStop.elapsed();
        EXPECT_FALSE(whole);
        EXPECT_LT(stopMs, 200);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Working "))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral(" of 2,000,000"))) << shown.toStdString();
        // The bar's value started as -1, so this holds only if the timer's code read it.
        EXPECT_GE(bar, 0);
        EXPECT_EQ(w.Panel(), nullptr);
        EXPECT_TRUE(w.start->isEnabled());
        // A close waits for the work's end, then is done.
        EXPECT_TRUE(w.window.isVisible());
        // The window was still visible right after the call; the close it put off is carried out
        // once WaitFor lets events run.
        if (how == Close) {
            EXPECT_TRUE(WaitFor([&] { return !w.window.isVisible(); }, 1000));
        }
    }
}

TEST(BackgroundWork, AnExceptionOfTheWorkComesOutOnTheCallingThread)
{
    WorkWindow w;
    EXPECT_THROW(RunInBackground(w.View(), [](WorkControl&) { throw std::runtime_error("no memory"); }),
                 std::runtime_error);
    // The controls come back on the way out by an exception too, not just after a normal return.
    EXPECT_TRUE(w.start->isEnabled());
    EXPECT_EQ(w.Panel(), nullptr);
}

TEST(BackgroundWork, AllocationsRefusedPastASizeFailInTheWorkAndComeOutOnTheCallingThread)
{
    constexpr std::size_t kLimit = 64 << 10;
    WorkWindow w;
    std::vector<char> atTheLimit;
    {
        // The limit holds for the work's thread as well as for this one, as long as the object
        // lives.
        AllocationLimit limit(kLimit);
        EXPECT_THROW(RunInBackground(w.View(),
                                     [&](WorkControl&) {
                                         // Exactly 65536 bytes are still allowed. The next line
                                         // asks for one more and throws, so the swap isn't reached
                                         // and the vector keeps its size.
                                         atTheLimit.resize(kLimit);
                                         std::vector<char> over(kLimit + 1);
                                         atTheLimit.swap(over);
                                     }),
                     std::bad_alloc);
        EXPECT_EQ(atTheLimit.size(), kLimit);
        EXPECT_EQ(limit.refused(), 1u);
        EXPECT_TRUE(w.start->isEnabled());
        EXPECT_EQ(w.Panel(), nullptr);

        // Every form of operator new: the throwing ones throw, the nothrow
        // ones give null.
        const auto aligned = std::align_val_t(64);
        // The delete isn't reached when the allocation throws as expected; it gives the memory
        // back if the limit should fail to refuse.
        EXPECT_THROW(::operator delete(::operator new(kLimit + 1)), std::bad_alloc);
        EXPECT_THROW(::operator delete[](::operator new[](kLimit + 1)), std::bad_alloc);
        EXPECT_THROW(::operator delete(::operator new(kLimit + 1, aligned), aligned), std::bad_alloc);
        EXPECT_THROW(::operator delete[](::operator new[](kLimit + 1, aligned), aligned), std::bad_alloc);
        EXPECT_EQ(::operator new(kLimit + 1, std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](kLimit + 1, std::nothrow), nullptr);
        EXPECT_EQ(::operator new(kLimit + 1, aligned, std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](kLimit + 1, aligned, std::nothrow), nullptr);
        // One refusal in the work, four from the throwing forms and four from the nothrow ones.
        EXPECT_EQ(limit.refused(), 9u);
    }
    // Gone, it refuses nothing.
    void* p = ::operator new(kLimit + 1, std::align_val_t(64));
    ASSERT_NE(p, nullptr);
    // The aligned form must still honour its alignment when nothing is refused.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    ::operator delete(p, std::align_val_t(64));
    std::vector<char> big(4 * kLimit);
    EXPECT_EQ(big.size(), 4 * kLimit);
}

// Three digits stay as they are, and from the fourth on a comma parts the groups.
TEST(CountText, GroupsThousands)
{
    EXPECT_EQ(CountText(0), QStringLiteral("0"));
    EXPECT_EQ(CountText(999), QStringLiteral("999"));
    EXPECT_EQ(CountText(1200000), QStringLiteral("1,200,000"));
}
