#include "controls/BackgroundWork.h"

#include "controls/Hourglass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <new>
#include <thread>

namespace {

// How often the panel follows the work (milliseconds); it shows at the
// first of these, so short work passes without it.
constexpr int kPanelTickMs = 100;

// While the work runs: Escape in the window and a close of the window ask it
// to stop; the close itself waits for its end.
class StopOnEscapeOrClose : public QObject {
public:
    StopOnEscapeOrClose(QWidget* window, WorkControl& control)
        : window_(window)
        , control_(control)
    {
    }

    bool closeAsked = false;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == window_ && event->type() == QEvent::Close) {
            control_.Stop();
            closeAsked = true;
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window_) {
            control_.Stop();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
    WorkControl& control_;
};

// The panel over the middle of the window: what the work is doing, a bar of
// how far it is, and Cancel.
class WorkPanel : public QFrame {
public:
    WorkPanel(QWidget* window, WorkControl& control)
        : QFrame(window)
        , text_(new QLabel(this))
        , bar_(new QProgressBar(this))
        , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    {
        setObjectName(QStringLiteral("WorkPanel"));
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setAutoFillBackground(true);
        text_->setObjectName(QStringLiteral("WorkText"));
        text_->setTextFormat(Qt::PlainText);
        text_->setAlignment(Qt::AlignCenter);
        bar_->setObjectName(QStringLiteral("WorkBar"));
        bar_->setRange(0, 1000);
        bar_->setTextVisible(false);
        cancel_->setObjectName(QStringLiteral("WorkCancel"));
        cancel_->setFocusPolicy(Qt::NoFocus); // a key meant for the window must not press it
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text_);
        layout->addWidget(bar_);
        layout->addWidget(cancel_, 0, Qt::AlignHCenter);
        connect(cancel_, &QPushButton::clicked, this, [&control] { control.Stop(); });
        hide();
    }

    void Follow(const WorkView& view, const WorkControl& control)
    {
        text_->setText(view.describe ? view.describe(control) : QString());
        const qint64 total = control.Total();
        bar_->setVisible(total > 0);
        if (total > 0)
            bar_->setValue(int(std::clamp<double>(1000.0 * double(control.Done()) / double(total), 0, 1000)));
        if (isHidden()) {
            QWidget* w = parentWidget();
            const int width = std::min(w->width() - 20, std::max(360, sizeHint().width()));
            resize(width, sizeHint().height());
            move((w->width() - width) / 2, (w->height() - height()) / 2);
            raise();
            show();
        }
    }

private:
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

} // namespace

bool RunInBackground(const WorkView& view, const std::function<void(WorkControl&)>& work)
{
    WorkControl control;
    QPointer<QWidget> window = view.window;

    std::vector<std::pair<QPointer<QWidget>, bool>> kept;
    for (QWidget* w : view.disabled) {
        if (!w)
            continue;
        kept.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
        w->setEnabled(false);
    }
    StopOnEscapeOrClose guard(view.window, control);
    QCoreApplication::instance()->installEventFilter(&guard);
    // The pointer tells that work goes on while the window still answers.
    const bool pointer = Hourglass::Shows();
    if (pointer)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    // The panel goes with the window when the window is destroyed meanwhile.
    QPointer<WorkPanel> panel = view.window ? new WorkPanel(view.window, control) : nullptr;
    QTimer tick;
    tick.setInterval(kPanelTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (panel)
            panel->Follow(view, control);
    });
    tick.start();

    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        try {
            work(control);
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop ends before the work only when the program is quitting: the
    // work is asked to stop, and waited for.
    if (!ended.load())
        control.Stop();
    worker.join();

    tick.stop();
    delete panel;
    if (pointer)
        QApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(&guard);
    for (auto& [w, enabled] : kept)
        if (w)
            w->setEnabled(enabled);
    if (guard.closeAsked && window)
        QTimer::singleShot(0, window, [window] {
            if (window)
                window->close();
        });
    if (failure)
        std::rethrow_exception(failure);
    return !control.StopRequested();
}

QString ThrownReason(const std::function<void()>& part, const QString& noMemory)
{
    try {
        part();
    } catch (const std::bad_alloc&) {
        return noMemory;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
    return {};
}

QString CountText(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}
