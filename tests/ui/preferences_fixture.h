#pragma once
// A preferences store of its own for one test, installed as the application's store while
// the fixture lives.
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "ui/shell_services.h"

namespace vq::test {

class PreferencesFixture {
 public:
  PreferencesFixture()
      : store_(OpenOrCreateFile(folder_.File("preferences.prf").c_str()), StoreKind::Own) {
    current_ = store_.Get();
    ShellServices services;
    services.preferencesStore = [] { return current_; };
    SetShellServices(services);
  }
  ~PreferencesFixture() {
    SetShellServices(ShellServices{});
    current_ = ResourceFile{};
  }
  PreferencesFixture(const PreferencesFixture&) = delete;
  PreferencesFixture& operator=(const PreferencesFixture&) = delete;

  [[nodiscard]] ResourceFile Store() const { return store_.Get(); }
  [[nodiscard]] bool Has(const char* type, std::int32_t id) const {
    std::uint32_t size = 0;
    return GetRecordSize(Store(), MakeFourCC(type), id, &size);
  }

 private:
  static inline ResourceFile current_{};
  ScratchFolder folder_;
  UniqueResourceFile store_;
};

}  // namespace vq::test
