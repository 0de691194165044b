#include "platform/deal_list/internal/deal_list_widget.h"

#include "platform/deal_list/internal/deal_list_model.h"
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/text/internal/gbk.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

namespace {

QColor from_colour_value(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

class DealListWidget : public QWidget
{
public:
    DealListWidget(std::shared_ptr<detail::DealListModel> model, std::function<void(int, int)> card_clicked,
                   QWidget* parent)
        : QWidget(parent), model_(std::move(model)), card_clicked_(std::move(card_clicked))
    {
        // Called from any thread: hand the repaint to the GUI thread through the runtime's queue (no Qt call
        // on the worker). The widget may be gone by then; the guard is only read on the GUI thread.
        model_->set_repaint_notifier([self = QPointer<DealListWidget>(this)] {
            detail::post_to_gui([self] {
                if (self) {
                    self->model_->repaint_taken();
                    self->update();
                }
            });
        });
    }

    ~DealListWidget() override { model_->set_repaint_notifier({}); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const detail::PageView view = model_->page_view();
        QPainter painter(this);
        // Pictures are stretched into their element: filter them, or lettering comes out jagged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (std::size_t slot = 0; slot < view.cards.size(); ++slot) {
            const int column = static_cast<int>(slot) % detail::DealListModel::columns;
            const int row = static_cast<int>(slot) / detail::DealListModel::columns;
            const QRect cell(column * (view.cell_width + detail::DealListModel::cell_gap),
                             row * (view.cell_height + detail::DealListModel::cell_gap), view.cell_width,
                             view.cell_height);
            paint_card(painter, cell, view.elements, view.cards[slot]);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !card_clicked_)
            return;
        const QPoint at = event->position().toPoint();
        const detail::HitResult hit = model_->hit_test(at.x(), at.y());
        if (hit.card > 0)
            card_clicked_(hit.card, hit.element);
    }

private:
    static void paint_card(QPainter& painter, const QRect& cell, const std::vector<detail::TemplateElement>& elements,
                           const detail::Card& card)
    {
        painter.save();
        painter.setClipRect(cell);
        painter.setPen(QColor(0xDD, 0xDD, 0xDD));
        painter.setBrush(Qt::white);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        for (const detail::TemplateElement& element : elements) {
            if (element.number < 1 || element.number > DealList::elements_per_card)
                continue;
            const detail::CardElement& content = card[static_cast<std::size_t>(element.number - 1)];
            const QRect rect(cell.left() + element.left, cell.top() + element.top, element.width, element.height);
            switch (element.kind) {
            case ElementKind::text:
                paint_text(painter, rect, element, content.text);
                break;
            case ElementKind::picture:
                if (content.picture)
                    paint_picture(painter, rect, *content.picture);
                break;
            case ElementKind::skinned_button:
                paint_button(painter, rect, element, content.text);
                break;
            }
        }
        painter.restore();
    }

    static void paint_picture(QPainter& painter, const QRect& rect, const QImage& picture)
    {
        // Pictures are decoded at their element's size: copy those, for stretching takes a slower path.
        if (picture.deviceIndependentSize() == QSizeF(rect.size()))
            painter.drawImage(rect.topLeft(), picture);
        else
            painter.drawImage(rect, picture);
    }

    static void paint_text(QPainter& painter, const QRect& rect, const detail::TemplateElement& element,
                           const Text& text)
    {
        if (text.empty())
            return;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        apply_text_style(painter, element.style);
        painter.setPen(element.colour ? from_colour_value(*element.colour) : QColor(Qt::black));
        const int flags = Qt::AlignLeft | Qt::AlignTop | (element.wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.drawText(rect, flags, from_gbk(text));
        painter.restore();
    }

    static void paint_button(QPainter& painter, const QRect& rect, const detail::TemplateElement& element,
                             const Text& text)
    {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        QLinearGradient face(rect.topLeft(), rect.bottomLeft());
        face.setColorAt(0, QColor(0xFF, 0x8A, 0x4C));
        face.setColorAt(1, QColor(0xE8, 0x4A, 0x1C));
        painter.setPen(QColor(0xC0, 0x3A, 0x10));
        painter.setBrush(face);
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 3, 3);
        apply_text_style(painter, element.style);
        painter.setPen(element.colour ? from_colour_value(*element.colour) : QColor(Qt::white));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, from_gbk(text));
        painter.restore();
    }

    std::shared_ptr<detail::DealListModel> model_;
    std::function<void(int, int)> card_clicked_;
};

} // namespace

QWidget* create_deal_list_widget(std::shared_ptr<detail::DealListModel> model,
                                 std::function<void(int card, int element)> card_clicked, QWidget* parent)
{
    return new DealListWidget(std::move(model), std::move(card_clicked), parent);
}

} // namespace platform
