#include "platform/json_value.hpp"

#include <utility>
#include <vector>

namespace rw::platform {

using Json = nlohmann::ordered_json;

std::expected<Json, std::string> parse_json_text(std::string_view text) {
  // After a parse, a signed integer 0 can only have been written with a minus sign.
  const Json::parser_callback_t keep_negative_zero = [](int, Json::parse_event_t event,
                                                        Json& parsed) {
    if (event == Json::parse_event_t::value && parsed.is_number_integer() &&
        !parsed.is_number_unsigned() && parsed.get<Json::number_integer_t>() == 0) {
      parsed = -0.0;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), keep_negative_zero);
  } catch (const Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

Json copy_json(const Json& source) {
  Json result;
  // Each container is sized before its children are queued, so the queued slots stay put.
  std::vector<std::pair<const Json*, Json*>> pending{{&source, &result}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (from->is_object()) {
      *to = Json::object();
      for (auto it = from->begin(); it != from->end(); ++it) {
        (*to)[it.key()];
      }
      auto slot = to->begin();
      for (auto it = from->begin(); it != from->end(); ++it, ++slot) {
        pending.emplace_back(&it.value(), &slot.value());
      }
    } else if (from->is_array()) {
      *to = Json::array();
      to->get_ref<Json::array_t&>().resize(from->size());
      for (std::size_t i = 0; i < from->size(); ++i) {
        pending.emplace_back(&(*from)[i], &(*to)[i]);
      }
    } else {
      *to = *from;
    }
  }
  return result;
}

}  // namespace rw::platform
