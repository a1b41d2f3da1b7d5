#pragma once
// Delivery of the final image to the host in bands.

namespace vq {

// Gathers and hands over the next band through the host's record, or ends the delivery by
// setting the record's data to null.
void AcquireContinue();

// True when the current frame has a free rotation angle and the host takes more than one
// bit per sample: the image then goes through the rotated delivery.
[[nodiscard]] bool RotatedDeliveryApplies();

// At the end of a start call: tells the host the size of the rotated image.
void AnnounceRotatedImageSize();

// One continue call of the rotated delivery: puts the unrotated size saved at start back
// into the host's record with matching strides, gathers the whole image and hands the
// rotated image to the host band by band through its advanceState.
void DeliverRotatedImage();

}  // namespace vq
