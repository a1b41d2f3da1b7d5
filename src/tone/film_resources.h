#pragma once
// The film profiles and film-name lists that ship in the module's resources.
#include <windows.h>

#include "tone/film_profile_sets.h"

namespace vq {

class ModuleFilmResources final : public FilmResourceSource {
 public:
  explicit ModuleFilmResources(HMODULE module) : module_(module) {}
  [[nodiscard]] std::vector<std::int32_t> ResourceIds(const std::string& type) override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> Resource(const std::string& type,
                                                                  std::int32_t id) override;
  [[nodiscard]] std::optional<std::string> String(std::int32_t id) override;
  bool StoreStringList(ResourceFile store, std::int32_t id) override;

 private:
  HMODULE module_;
};

}  // namespace vq
