#pragma once

// The main window and the controls of it that the catalogue fills and reads, as its layout names them.
namespace quvanto::names {

inline constexpr char main_window[] = "main_window";

inline constexpr char deal_list[] = "图片列表框";
inline constexpr char page_label[] = "页数标签";
inline constexpr char notice_label[] = "公告标签";
inline constexpr char progress_label[] = "标签EX1";
inline constexpr char search_box[] = "编辑框EX1";
inline constexpr char search_hint[] = "标签EX2";
inline constexpr char marker_bar[] = "小绿条1";
inline constexpr char home_button[] = "首页_按钮";
inline constexpr char window_skin[] = "窗口EX1";
inline constexpr char notice_timer[] = "时钟2";

} // namespace quvanto::names
