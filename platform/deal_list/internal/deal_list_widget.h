#pragma once

// Qt side only: the widget that shows a deal list.
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

namespace detail {
class DealListModel;
}

// Makes the GUI-thread widget that paints the model's page on show and reports a left-button press over
// a card as card_clicked(card, element under the pointer or 0). The widget keeps the model alive; the
// model may outlive it. Call on the GUI thread.
QWidget* create_deal_list_widget(std::shared_ptr<detail::DealListModel> model,
                                 std::function<void(int card, int element)> card_clicked, QWidget* parent);

} // namespace platform
