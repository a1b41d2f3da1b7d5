#pragma once
// Hands the IPTC storage the current source image, its settings store and frames, and the
// preferences folder; each is read as it is when asked. Also hands the light table the
// editing of its selected files' IPTC data.
namespace vq {

void ConnectIptcStores();

}  // namespace vq
