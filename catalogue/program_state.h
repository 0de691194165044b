#pragma once

#include "catalogue/record_list.h"
#include "platform/deal_list/picture_store.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quvanto {

// The ten categories, in the order of the category bar; indexes into ProgramState::category_records.
enum class CategoryKey : std::size_t {
    flash_sale,
    womenswear,
    menswear,
    phone_accessories,
    appliances,
    food,
    mother_baby,
    shoes_bags,
    makeup,
    accessories,
};
inline constexpr std::size_t category_count = 10;

// The program-wide state, made at start and released by the exit routine. Every field is safe to use
// from any thread. Workers hold shared ownership, so the exit routine never frees what one still uses.
struct ProgramState
{
    std::array<RecordListSlot, category_count> category_records;
    SharedText home_text;
    RecordListSlot home_records;
    std::atomic<int> record_count{0};
    SharedText data_time;
    std::atomic<bool> first_load{false};
    std::atomic<bool> compact_layout{false};
    std::atomic<int> page_count{0};
    std::atomic<int> current_page{0};
    platform::PictureStore picture_store;
    // The number of the picture loader started last: an older loader stops.
    std::atomic<std::uint64_t> newest_picture_loader{0};
    // The number of the reload a click started last, for the category that reloads its file on every
    // click: an older reload still downloading gives up.
    std::atomic<std::uint64_t> newest_reload{0};
    std::atomic<int> clicked_card{0};
    std::atomic<int> clicked_element{0};
    SharedText clicked_shop_text;
    SharedText clicked_coupon_text;

    RecordListSlot& records(CategoryKey key) { return category_records[static_cast<std::size_t>(key)]; }
};

// The current program state; null before init_program_state and after release_program_state.
std::shared_ptr<ProgramState> program_state();
void set_program_state(std::shared_ptr<ProgramState> state);

} // namespace quvanto
