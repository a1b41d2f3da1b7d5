#pragma once
// Delivery of the final image to the host in bands, through the host's record.

namespace vq {

// Gathers and hands over the next band through the host's record, or ends the delivery by
// setting the record's data to null. A failure (no final image, too large for the host, no
// memory, a source that fails) is shown and ends the delivery with result 1.
void AcquireContinue();

// At the end of a start call that opened the final image: its source starts reading the
// rows the first band will take, while the host makes room for the image.
void BeginReadingForHost();

// With `allocate` takes the buffers of the current image (true when that failed);
// without, frees them and clears the host's data.
bool AllocBandBuffers(bool allocate);

// True when the current frame has a free rotation angle and the host takes more than one
// bit per sample: the image then goes through the rotated delivery.
[[nodiscard]] bool RotatedDeliveryApplies();

// At the end of a start call: tells the host the size of the rotated image.
void AnnounceRotatedImageSize();

// One continue call of the rotated delivery: puts the unrotated size saved at start back
// into the host's record with matching strides, gathers the whole image into a temporary
// file and hands the rotated image to the host band by band through its advanceState.
void DeliverRotatedImage();

}  // namespace vq
