#pragma once
// Lends the adding of job entries the settings sets, the image types, the main window's
// frames and dropped files.
namespace vq {

void ConnectJobAdding();

}  // namespace vq
