#pragma once

#include "tests/support/loopback_data_host.h"

#include "catalogue/program_state.h"
#include "platform/deal_list/deal_list.h"
#include "platform/gui/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quvanto::testing {

// The real main window without its start sequence.
platform::WindowLayout catalogue_test_window_layout();

// A popup as the test saw it, with the page label's text at that moment.
struct PopupSeen
{
    platform::Text title;
    platform::Text text;
    int display_ms = 0;
    platform::Text page_label;
    bool operator==(const PopupSeen&) const = default;
};

// Fixture for the catalogue's widget tests: a fresh program state with a created picture store, the
// test main window loaded, and every popup recorded and closed at once. The data host is the
// fixture's loopback host.
class CatalogueWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<platform::DealList> deal_list() const;
    // The seven texts of each card, in card order.
    std::vector<std::vector<platform::Text>> all_card_texts() const;
    platform::Text caption(const char* control) const;
    // True once 页数标签 reads page "/" count: the last of its writer's four steps has run.
    bool page_label_written() const;
    // Processes events until the condition holds; false after timeout_ms.
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = 5000) const;

    std::vector<PopupSeen> popups() const;

    std::shared_ptr<ProgramState> state_;
    LoopbackDataHost host_;
};

} // namespace quvanto::testing
