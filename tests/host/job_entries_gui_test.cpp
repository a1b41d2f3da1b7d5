// The job list's rows under the stand-in host: pictures added to a job get their thumbnails
// from a thread, the rows show them with the entries' sizes, and the job file keeps them.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/job_gui_steps.h"

namespace {

using vq::testhost::Driver;
using namespace vq::testhost::jobs;

}  // namespace

TEST_CASE("job list: added pictures get their thumbnails, shown in their rows and saved") {
  Driver driver;
  const auto [main, jobs, in] = StartWithJobManager(driver);
  SetWindowPos(jobs, HWND_TOP, 600, 80, 0, 0, SWP_NOSIZE);

  // Each row shows its thumbnail soon after it was added (see AddPictures).
  AddPictures(driver, main, jobs, in, 3);
  SaveScreen("job_rows");

  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 3);
  for (std::size_t i = 0; i < 3; ++i) {
    CAPTURE(i);
    const vq::JobThumbnail& thumbnail = read.entries[i]->thumbnail;
    // A 48 x 32 picture: 50 x 33, of the picture's own grey.
    REQUIRE(thumbnail.width == 50);
    REQUIRE(thumbnail.height == 33);
    const int grey = static_cast<int>(60 * i + 40);
    CHECK(std::abs(thumbnail.pixels[(16 * 50 + 25) * 4 + 1] - grey) <= 3);
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
