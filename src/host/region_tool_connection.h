#pragma once
// Hands the stored regions their stores and the main preview's geometry for a start call;
// each reads the state as it is when asked (no preview: no orientation and no zoom).
namespace vq {

void ConnectRegionTools();

}  // namespace vq
