#include "platform/kit/dialogs.h"

#include "platform/gui/events.h"
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/kit/internal/dialog_observer.h"
#include "platform/system/threads.h"
#include "platform/text/internal/gbk.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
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

// The message of a dialog, of any length: it wraps and asks for the room it needs as a label does, and
// scrolls in the room it gets. Qt sizes a window it shows to at most two thirds of its screen
// (QWidget::adjustSize), so however long a host's text, the dialog fits the screen with its buttons; a
// label alone would make the dialog as tall as its text.
class MessageArea : public QScrollArea
{
public:
    MessageArea(QLabel* message, QWidget* parent) : QScrollArea(parent), message_(message)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(message);
        // The dialog's own background shows through, as behind a label.
        viewport()->setAutoFillBackground(false);
        message->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const int width = message_->sizeHint().width();
        return {width, heightForWidth(width)};
    }

    // A scroll area's own minimum makes room for both scroll bars, taller than a line of text.
    QSize minimumSizeHint() const override { return {0, message_->fontMetrics().height()}; }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override { return text_height(width) + sideways_bar_height(width); }

protected:
    bool event(QEvent* event) override
    {
        // The area's own resize (resizeEvent hears the viewport's). A scroll bar exactly when the text is
        // taller than the area: one that a narrower size needed on the way would otherwise stay.
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            const bool scrolls = text_height(size.width()) > size.height() - sideways_bar_height(size.width());
            setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        return QScrollArea::event(event);
    }

private:
    int text_height(int width) const
    {
        const int height = message_->heightForWidth(width);
        return height < 0 ? message_->sizeHint().height() : height;
    }

    // A word wider than the area scrolls sideways, under the text.
    int sideways_bar_height(int width) const
    {
        return message_->minimumSizeHint().width() > width ? horizontalScrollBar()->sizeHint().height() : 0;
    }

    QLabel* message_;
};

// A word-wrapped label of a dialog's text.
QLabel* message_label(const Text& text, int size_px)
{
    auto* label = new QLabel(shown_text(text));
    label->setFont(to_qfont(TextStyle{{}, size_px}));
    label->setWordWrap(true);
    return label;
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
        QLabel* message = message_label(text, 14);
        message->setAlignment(Qt::AlignCenter);
        message->setStyleSheet(QStringLiteral("color: #333333"));
        layout->addWidget(new MessageArea(message, this));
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

// The runtime's message box: the question icon beside the message, and Yes and No (or OK) below.
class MessageBox : public QDialog
{
public:
    MessageBox(const QString& title, const Text& text, bool yes_no)
    {
        setWindowTitle(title);
        setAttribute(Qt::WA_QuitOnClose, false);
        setFont(to_qfont(TextStyle{{}, 13}));

        auto* icon = new QLabel(this);
        const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon_size));
        icon->setAlignment(Qt::AlignTop);
        auto* message = new MessageArea(message_label(text, 13), this);
        auto* buttons = new QDialogButtonBox(this);
        if (yes_no) {
            buttons->addButton(QStringLiteral("是(&Y)"), QDialogButtonBox::YesRole);
            buttons->addButton(QStringLiteral("否(&N)"), QDialogButtonBox::NoRole);
        } else {
            buttons->addButton(QDialogButtonBox::Ok);
        }
        connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton* button) {
            const QDialogButtonBox::ButtonRole role = buttons->buttonRole(button);
            done(role == QDialogButtonBox::NoRole ? no : yes_or_ok);
        });

        auto* message_row = new QHBoxLayout;
        message_row->setSpacing(12);
        message_row->addWidget(icon, 0, Qt::AlignTop);
        message_row->addWidget(message, 1);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 12);
        layout->setSpacing(14);
        layout->addLayout(message_row);
        layout->addWidget(buttons);
    }

    // What exec() answers; closing the box from the desktop answers no (QDialog::Rejected).
    static constexpr int no = QDialog::Rejected;
    static constexpr int yes_or_ok = QDialog::Accepted;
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
    MessageBox box(shown_title, text, yes_no);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const DialogResponse response =
        detail::observe_dialog(DialogSeen{DialogKind::message_box, to_gbk(shown_title), text, 0});
    int answer = 0;
    if (response == DialogResponse::answer_yes)
        answer = MessageBox::yes_or_ok;
    else if (response != DialogResponse::let_run)
        answer = MessageBox::no;
    else
        answer = box.exec();
    if (!yes_no)
        return MessageBoxAnswer::ok;
    return answer == MessageBox::yes_or_ok ? MessageBoxAnswer::yes : MessageBoxAnswer::no;
}

} // namespace platform
