#include "platform/kit/dialogs.h"

#include "platform/gui/events.h"
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/kit/internal/dialog_observer.h"
#include "platform/system/threads.h"
#include "platform/text/internal/gbk.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

namespace {

using detail::DialogKind;
using detail::DialogResponse;
using detail::DialogSeen;

std::mutex observer_mutex;
detail::DialogObserver dialog_observer;

QString shown_text(const Text& text)
{
    QString shown = from_gbk(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The kit's popup: a small box with a coloured title strip, the message and a button.
class KitPopup : public QDialog
{
public:
    KitPopup(const Text& title, const Text& text)
    {
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_QuitOnClose, false);
        setWindowTitle(from_gbk(title));
        setMinimumWidth(300);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, title_height + 14, 16, 12);
        layout->setSpacing(14);
        auto* message = new QLabel(shown_text(text), this);
        message->setFont(to_qfont(TextStyle{{}, 14}));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        message->setStyleSheet(QStringLiteral("color: #333333"));
        layout->addWidget(message);
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setFont(to_qfont(TextStyle{{}, 12}));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok, 0, Qt::AlignHCenter);
        title_ = windowTitle();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xfa, 0xfa, 0xfb));
        painter.fillRect(0, 0, width(), title_height, QColor(0x16, 0x6e, 0x66));
        painter.setPen(Qt::white);
        painter.setFont(to_qfont(TextStyle{{}, 14, 1}));
        painter.drawText(QRect(12, 0, width() - 24, title_height), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    static constexpr int title_height = 30;
    QString title_;
};

// Shows a popup on the GUI thread; on_closed runs once when it has closed. A popup shown for the GUI
// thread itself is application-modal, so that no other handler starts while its caller waits.
void show_popup(const Text& title, const Text& text, int display_ms, bool modal, std::function<void()> on_closed)
{
    auto* dialog = new KitPopup(title, text);
    dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // finished can come twice (the timer and the user); the caller hears of it once.
    auto once = std::make_shared<std::function<void()>>(std::move(on_closed));
    QObject::connect(dialog, &QDialog::finished, [once] {
        if (const auto closed = std::exchange(*once, nullptr))
            closed();
    });
    if (display_ms > 0)
        QTimer::singleShot(display_ms, dialog, [dialog] { dialog->done(QDialog::Accepted); });
    dialog->show();
    if (detail::observe_dialog(DialogSeen{DialogKind::popup, title, text, display_ms}) != DialogResponse::let_run)
        dialog->done(QDialog::Accepted);
}

// Starts a dialog on the GUI thread for a worker and waits until the dialog hands its result to `done`.
// The program may end meanwhile: then the worker stops waiting.
template <typename Result> std::optional<Result> wait_for_gui(std::function<void(std::function<void(Result)>)> start)
{
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<Result> result;
    };
    const auto waiter = std::make_shared<Waiter>();
    detail::post_to_gui([start = std::move(start), waiter] {
        start([waiter](Result result) {
            std::lock_guard lock(waiter->mutex);
            waiter->result = result;
            waiter->changed.notify_all();
        });
    });
    std::unique_lock lock(waiter->mutex);
    while (!waiter->result && !worker_stop_requested())
        waiter->changed.wait_for(lock, std::chrono::milliseconds(100));
    return waiter->result;
}

} // namespace

namespace detail {

void set_dialog_observer(DialogObserver observer)
{
    std::lock_guard lock(observer_mutex);
    dialog_observer = std::move(observer);
}

DialogResponse observe_dialog(const DialogSeen& seen)
{
    DialogObserver observer;
    {
        std::lock_guard lock(observer_mutex);
        observer = dialog_observer;
    }
    return observer ? observer(seen) : DialogResponse::let_run;
}

} // namespace detail

void popup(const Text& title, const Text& text, int display_ms)
{
    if (!QCoreApplication::instance())
        return;
    if (on_gui_thread()) {
        bool closed = false;
        QEventLoop wait;
        show_popup(title, text, display_ms, true, [&] {
            closed = true;
            wait.quit();
        });
        if (!closed)
            wait.exec();
        return;
    }

    wait_for_gui<bool>([title, text, display_ms](std::function<void(bool)> done) {
        show_popup(title, text, display_ms, false, [done = std::move(done)] { done(true); });
    });
}

MessageBoxAnswer message_box(const Text& text, MessageBoxStyle style, const Text& title)
{
    if (!QCoreApplication::instance())
        return MessageBoxAnswer::no;
    if (!on_gui_thread()) {
        return wait_for_gui<MessageBoxAnswer>([text, style, title](std::function<void(MessageBoxAnswer)> done) {
                   done(message_box(text, style, title));
               })
            .value_or(MessageBoxAnswer::no);
    }
    const bool yes_no = style == MessageBoxStyle::yes_no;
    const QString shown_title = title.empty() ? QStringLiteral("信息：") : from_gbk(title);
    QMessageBox box(QMessageBox::Question, shown_title, shown_text(text),
                    yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setFont(to_qfont(TextStyle{{}, 13}));
    if (yes_no) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    }
    box.show();
    const DialogResponse response =
        detail::observe_dialog(DialogSeen{DialogKind::message_box, to_gbk(shown_title), text, 0});
    int answer = 0;
    if (response == DialogResponse::answer_yes)
        answer = QMessageBox::Yes;
    else if (response != DialogResponse::let_run)
        answer = QMessageBox::No;
    else
        answer = box.exec();
    if (!yes_no)
        return MessageBoxAnswer::ok;
    return answer == QMessageBox::Yes ? MessageBoxAnswer::yes : MessageBoxAnswer::no;
}

} // namespace platform
