// Handlers answering with what a store gave them: a store failure is a 500 whose text only
// reaches the log, a record the caller may not see is a 404 with the area's own text.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/http_api.hpp"

namespace lumora::platform {

// The value, or the refusal a handler passes on.
template <class T>
ApiResult<T> stored(Result<T> result) {
  if (!result) return server_error(std::move(result.error()));
  return std::move(*result);
}

// Answers the stored value.
template <class T>
Reply answer_stored(Result<T> result, std::string_view message = "操作成功", int status = 200) {
  if (!result) return server_error(std::move(result.error()));
  return answer(json(std::move(*result)), message, status);
}

// Answers the record, or 404 with `missing` when there is none.
template <class T>
Reply answer_found(Result<std::optional<T>> result, std::string_view missing,
                   std::string_view message = "操作成功", int status = 200) {
  if (!result) return server_error(std::move(result.error()));
  if (!*result) return refuse(404, missing);
  return answer(json(std::move(**result)), message, status);
}

// For changes by id: `done` when the store found the record, else 404 with `missing`.
inline Reply answer_if_found(Result<bool> found, std::string_view missing, Answer done) {
  if (!found) return server_error(std::move(found.error()));
  if (!*found) return refuse(404, missing);
  return done;
}

}  // namespace lumora::platform
