#pragma once

#include "catalogue/deal_record.h"
#include "catalogue/program_state.h"
#include "platform/deal_list/deal_list.h"

#include <functional>
#include <memory>
#include <string_view>

namespace quvanto {

// What element 4 holds before the shop link: the home list's cards and everybody else's.
inline constexpr char home_shop_prefix[] = "哦";
inline constexpr char category_shop_prefix[] = "点我进店铺哦";

// The main window's deal list, or null when the window is gone.
std::shared_ptr<platform::DealList> main_deal_list();

// One fill of the deal list on a worker (the home fill, a category fill, a search): it walks record
// lists and lays cards numbered from 1 in the order laid, into the list emptied at its generation. The
// walk is over once the list takes no more cards (it is full), a newer fill has emptied the list, or the
// program is ending.
class DealFill
{
public:
    // How many records a walk goes through between two looks at the deal list's generation: a walk
    // that lays few cards (a search that matches nothing) still stops soon after a newer click, and the
    // look costs next to nothing beside the records walked.
    static constexpr int records_between_checks = 4096;

    DealFill(platform::DealList& deal_list, platform::DealList::Generation generation);

    // Hands records 1 to n-1 of `records` (the last piece never is a deal), with their numbers, to `visit`
    // until they end or the walk is over; `visit` answers false when the list took no more cards. False
    // once the walk is over: the caller walks no further list.
    bool walk(const RecordList& records, const std::function<bool(int record, std::string_view text)>& visit);

    // Appends the next card and writes the deal's seven element texts. False when the list takes no more
    // cards: it is full, or a newer fill has it.
    bool lay(const DealRecord& deal, const Text& shop_prefix);

    // The steps after the walk: PageState and the page label from the deal list, `before_redraw` (the
    // home fill's own steps), the skin redrawn, the picture loader started. A full list finishes like
    // any other; nothing runs once a newer fill has the list or the program is ending.
    void finish(ProgramState& state, const std::function<void()>& before_redraw = {}) const;

private:
    bool overtaken() const;

    platform::DealList& deal_list_;
    const platform::DealList::Generation generation_;
    int cards_laid_ = 0;
    // Over every list of the fill, so that short lists are counted together.
    long long records_walked_ = 0;
};

} // namespace quvanto
