#pragma once

// The main window's own handlers: the once-a-second repaint, the close button and the hover family of
// the three picture boxes that lie outside the visible area.
namespace quvanto {

void on_refresh_timer();
void refresh_skinned_controls();
void on_close_clicked();

void on_tmall_button_enter(int x, int y);
void on_tmall_button_leave(int x, int y);
void on_tmall_button_move(int x, int y);
void on_free_shipping_button_enter(int x, int y);
void on_free_shipping_button_leave(int x, int y);
void on_free_shipping_button_move(int x, int y);
void on_nine_nine_button_enter(int x, int y);
void on_nine_nine_button_leave(int x, int y);

} // namespace quvanto
