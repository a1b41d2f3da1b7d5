#pragma once
// Lends a job's run the save-to-file set-up, the progress window and the current picture.
namespace vq {

void ConnectJobRuns();

}  // namespace vq
