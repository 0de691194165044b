/*
 * Paints the model's current page as a grid of card cells and turns left clicks into card and
 * element numbers through the model's hit test. Repaint requests may arrive on any thread. The
 * notifier set in the constructor posts to the GUI thread and checks there that the widget still
 * exists, and the destructor removes it. Each paint works from one page_view snapshot, so no model
 * lock is held while drawing.
 */
#include "platform/deal_list/internal/deal_list_widget.h"

#include "platform/deal_list/internal/deal_list_model.h"
#include "platform/deal_list/internal/element_pictures.h"
#include "platform/gui/internal/gui_thread.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

namespace {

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
                    // The pending flag is cleared before update(), so a write after this posts a
                    // new request instead of being lost. Qt merges several update() calls into one
                    // paint.
                    self->model_->repaint_taken();
                    self->update();
                }
            });
        });
    }

    // Resetting the notifier takes notifier_mutex_, so it waits for a notifier already running on
    // another thread before the widget goes away.
    ~DealListWidget() override { model_->set_repaint_notifier({}); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const detail::PageView view = model_->page_view();
        QPainter painter(this);
        // Pictures are stretched into their element: filter them, or lettering comes out jagged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (std::size_t slot = 0; slot < view.cards.size(); ++slot) {
            // Slots fill a row left to right and then the next row, in the same order hit_test
            // uses.
            const int column = static_cast<int>(slot) % detail::DealListModel::columns;
            const int row = static_cast<int>(slot) / detail::DealListModel::columns;
            const QRect cell(column * (view.cell_width + detail::DealListModel::cell_gap),
                             row * (view.cell_height + detail::DealListModel::cell_gap), view.cell_width,
                             view.cell_height);
            paint_card(painter, static_cast<int>(slot), cell, view.elements, view.cards[slot]);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !card_clicked_)
            return;
        const QPoint at = event->position().toPoint();
        const detail::HitResult hit = model_->hit_test(at.x(), at.y());
        // A miss leaves card at 0. element is 0 when the card was hit outside every element.
        if (hit.card > 0)
            card_clicked_(hit.card, hit.element);
    }

private:
    void paint_card(QPainter& painter, int slot, const QRect& cell,
                    const std::vector<detail::TemplateElement>& elements, const detail::Card& card)
    {
        painter.save();
        painter.setClipRect(cell);
        painter.setPen(QColor(0xDD, 0xDD, 0xDD));
        painter.setBrush(Qt::white);
        // The border is shrunk by one pixel so its right and bottom edges stay inside the clip.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        for (const detail::TemplateElement& element : elements) {
            // Element numbers index the card from 1, so a template element outside 1..7 has
            // nothing to draw.
            if (element.number < 1 || element.number > DealList::elements_per_card)
                continue;
            const detail::CardElement& content = card[static_cast<std::size_t>(element.number - 1)];
            const QRect rect(cell.left() + element.left, cell.top() + element.top, element.width, element.height);
            // Skinned buttons are drawn even with empty text because the skin itself shows. Text
            // elements without text are skipped.
            if (element.kind == ElementKind::picture) {
                if (content.picture)
                    paint_picture(painter, rect, *content.picture);
            } else if (element.kind == ElementKind::skinned_button || !content.text.empty()) {
                painter.drawImage(rect.topLeft(),
                                  element_pictures_.picture(slot, element, content.text, rect.size(),
                                                            devicePixelRatioF(), painter.renderHints()));
            }
        }
        painter.restore();
    }

    // deviceIndependentSize divides the pixel size by the image's device pixel ratio, so the
    // comparison is made in the widget's own units.
    static void paint_picture(QPainter& painter, const QRect& rect, const QImage& picture)
    {
        // Pictures are decoded at their element's size: copy those, for stretching takes a slower path.
        if (picture.deviceIndependentSize() == QSizeF(rect.size()))
            painter.drawImage(rect.topLeft(), picture);
        else
            painter.drawImage(rect, picture);
    }

    std::shared_ptr<detail::DealListModel> model_;
    std::function<void(int, int)> card_clicked_;
    detail::ElementPictures element_pictures_;
};

} // namespace

QWidget* create_deal_list_widget(std::shared_ptr<detail::DealListModel> model,
                                 std::function<void(int card, int element)> card_clicked, QWidget* parent)
{
    // Qt's parent ownership applies: the parent deletes the widget, and with a null parent the
    // caller owns it.
    return new DealListWidget(std::move(model), std::move(card_clicked), parent);
}

} // namespace platform
