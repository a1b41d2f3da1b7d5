#pragma once
// Gives the job manager its session, owner, source device, accelerators and the defaults of
// a new job.
namespace vq {

void ConnectJobManager();

}  // namespace vq
