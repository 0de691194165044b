/*
 * Gives the deal list its public calls by handing each one to the shared model it was built with.
 * The model does all the checking, locking and repainting. No argument is checked or changed on
 * the way through, and every answer, including the false or -1 of a refused write, comes from the
 * model unchanged.
 */
#include "platform/deal_list.h"

#include "platform/deal_list_model.h"

namespace platform {

// Every call below dereferences model_, so the list must be built with a model.
DealList::DealList(std::shared_ptr<detail::DealListModel> model) : model_(std::move(model)) {}

void DealList::add_template_element(int number, int kind, int left, int top, int width, int height, bool wraps,
                                    const std::optional<TextStyle>& style, std::optional<std::uint32_t> colour)
{
    model_->add_template_element({number, kind, left, top, width, height, wraps, style, colour});
}

std::vector<TemplateElement> DealList::template_elements() const
{
    // Only the elements of the model's page view are returned; the rest of that snapshot is
    // discarded.
    return model_->page_view().elements;
}

void DealList::set_cell_size(int width, int height)
{
    model_->set_cell_size(width, height);
}

int DealList::cell_width() const
{
    return model_->cell_width();
}

int DealList::cell_height() const
{
    return model_->cell_height();
}

DealList::Generation DealList::delete_all()
{
    // Appends and writes must pass the generation returned here, or the model refuses them.
    return model_->delete_all();
}

DealList::Generation DealList::generation() const
{
    return model_->generation();
}

int DealList::append_card(Generation generation)
{
    return model_->append_card(generation);
}

bool DealList::set_text(Generation generation, int card, int element, const Text& text, bool no_redraw)
{
    return model_->set_text(generation, card, element, text, no_redraw);
}

bool DealList::set_value(Generation generation, int card, int element, std::int64_t value, bool no_redraw)
{
    return model_->set_value(generation, card, element, value, no_redraw);
}

// Whether the picture lands is up to the model; the returned flag reports it.
bool DealList::set_picture_if_current(Generation generation, int card, const Text& picture_address, std::int64_t bitmap)
{
    return model_->set_picture_if_current(generation, card, picture_address, bitmap);
}

Text DealList::text(int card, int element) const
{
    return model_->text(card, element);
}

std::int64_t DealList::value(int card, int element) const
{
    return model_->value(card, element);
}

std::vector<Text> DealList::card_texts(int card) const
{
    return model_->card_texts(card);
}

int DealList::card_count() const
{
    return model_->card_count();
}

int DealList::page_count() const
{
    return model_->page_count();
}

int DealList::current_page() const
{
    return model_->current_page();
}

void DealList::set_page(int page)
{
    model_->set_page(page);
}

} // namespace platform
