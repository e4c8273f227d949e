// The hiring stages of a candidate and the moves a recruiter may make between them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform::recruitment {

struct Stage {
  std::string_view value;
  std::string_view label;
};

inline constexpr std::array<Stage, 12> kStages{{{"screening", "筛选中"},
                                                {"matched", "已匹配"},
                                                {"contacted", "已联系"},
                                                {"replied", "已回复"},
                                                {"interview_scheduled", "已约面试"},
                                                {"interview_completed", "面试完成"},
                                                {"offered", "已发Offer"},
                                                {"hired", "已入职"},
                                                {"rejected", "已拒绝"},
                                                {"expired", "已过期"},
                                                {"failed", "沟通失败"},
                                                {"pending", "待处理"}}};

bool is_stage(std::string_view value);
std::string_view stage_label(std::string_view value);

// The stages a candidate in `from` may be moved to by hand.
std::vector<std::string_view> next_stages(std::string_view from);

// Nothing when the move is allowed, else the text that refuses it (naming both stages).
std::optional<std::string> refuse_move(std::string_view from, std::string_view to);

// The message of a move that was made, shown by the page as it is.
std::string moved_text(std::string_view to);

}  // namespace lumora::platform::recruitment
