#pragma once
// A preferences store in a scratch file, set into the state block for the test's duration.
#include <string>

namespace vq::test {

class PreferencesStoreInBlock {
 public:
  explicit PreferencesStoreInBlock(const std::string& path);
  ~PreferencesStoreInBlock();
  PreferencesStoreInBlock(const PreferencesStoreInBlock&) = delete;
  PreferencesStoreInBlock& operator=(const PreferencesStoreInBlock&) = delete;
};

}  // namespace vq::test
