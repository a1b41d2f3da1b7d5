#include "core/monitor_info.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("a failed monitor query leaves an empty record") {
  MonitorInfo info;
  info.workArea = {1, 2, 3, 4};
  info.monitorArea = {5, 6, 7, 8};
  info.monitorFlags = 1;
  info.stateFlags = 1;
  info.deviceName.Assign("name");
  info.deviceDescription.Assign("description");
  info.deviceId.Assign("id");
  info.deviceKey.Assign("key");
  CHECK_FALSE(info.FromMonitor(nullptr));
  CHECK((info.workArea.left == 0 && info.workArea.bottom == 0));
  CHECK((info.monitorArea.top == 0 && info.monitorArea.right == 0));
  CHECK(info.monitorFlags == 0);
  CHECK(info.stateFlags == 0);
  CHECK(info.deviceName.Length() == -1);
  CHECK(info.deviceDescription.Length() == -1);
  CHECK(info.deviceId.Length() == -1);
  CHECK(info.deviceKey.Length() == -1);
}
