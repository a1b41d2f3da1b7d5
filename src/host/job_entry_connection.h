#pragma once
// Hands running job entries the application's frame and options, the current source, the
// colour set-up and the writing of the current frame.
namespace vq {

void ConnectJobEntries();

}  // namespace vq
