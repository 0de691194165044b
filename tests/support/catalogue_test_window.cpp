/*
 * Supports the catalogue widget tests. SetUp clears the shared popup record, installs a dialog
 * observer that records each popup and closes it at once, installs a fresh program state with its
 * picture store created, and then loads the main window without its start sequence. TearDown
 * undoes this: it destroys both windows, then clears the program state and the observer. The
 * helpers read captions and deal-list cards from the live main window.
 */
#include "catalogue_test_window.h"

#include "app/main_window_layout.h"
#include "catalogue/coupon_prompt.h"
#include "catalogue/main_window_names.h"
#include "platform/runtime/runtime.h"
#include "platform/testing/testing.h"

#include <mutex>

namespace quvanto::testing {

namespace {

// Guards seen_popups: both the observer and popups() lock it, so a copy is never taken while an
// append is under way.
std::mutex popups_mutex;
std::vector<PopupSeen> seen_popups;

} // namespace

platform::WindowLayout catalogue_test_window_layout()
{
    platform::WindowLayout window = main_window_layout();
    // Without a created callback, loading the window sets up its controls and runs nothing else.
    window.created = nullptr; // no start sequence: the tests play its steps themselves
    return window;
}

void CatalogueWindowTest::SetUp()
{
    {
        std::lock_guard lock(popups_mutex);
        seen_popups.clear();
    }
    platform::testing::set_dialog_observer([](const platform::testing::DialogSeen& seen) {
        std::lock_guard lock(popups_mutex);
        seen_popups.push_back({seen.title, seen.text, seen.display_ms,
                               platform::control(names::main_window, names::page_label).caption()});
        return platform::testing::DialogResponse::close_now;
    });
    state_ = std::make_shared<ProgramState>();
    state_->picture_store.create();
    set_program_state(state_);
    // A fatal failure here makes gtest skip the test body; TearDown still runs.
    ASSERT_TRUE(platform::load_window(catalogue_test_window_layout()));
}

void CatalogueWindowTest::TearDown()
{
    platform::destroy_window(names::coupon_prompt);
    platform::destroy_window(names::main_window);
    set_program_state(nullptr);
    platform::testing::set_dialog_observer({});
}

std::shared_ptr<platform::DealList> CatalogueWindowTest::deal_list() const
{
    return platform::deal_list(names::main_window, names::deal_list);
}

std::vector<std::vector<platform::Text>> CatalogueWindowTest::all_card_texts() const
{
    std::vector<std::vector<platform::Text>> cards;
    const auto list = deal_list();
    // Cards are numbered from 1 to card_count inclusive.
    for (int card = 1; card <= list->card_count(); ++card)
        cards.push_back(list->card_texts(card));
    return cards;
}

platform::Text CatalogueWindowTest::caption(const char* control) const
{
    return platform::control(names::main_window, control).caption();
}

bool CatalogueWindowTest::page_label_written() const
{
    const platform::Text label = caption(names::page_label);
    const auto slash = label.find('/');
    const auto is_number = [](const platform::Text& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == platform::Text::npos;
    };
    // "3/12" passes; "3/" and "/12" fail because an empty part is not a number, and so does
    // "3/1a".
    return slash != platform::Text::npos && is_number(label.substr(0, slash)) && is_number(label.substr(slash + 1));
}

bool CatalogueWindowTest::wait_for(const std::function<bool()>& condition, int timeout_ms) const
{
    return platform::testing::wait_until(condition, timeout_ms);
}

std::vector<PopupSeen> CatalogueWindowTest::popups() const
{
    std::lock_guard lock(popups_mutex);
    // Returns a copy taken under the lock, so the caller can iterate without holding it.
    return seen_popups;
}

} // namespace quvanto::testing
