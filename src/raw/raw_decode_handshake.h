#pragma once
// The agreement between the camera-raw reader and the light table's background cache
// builder: neither decodes a file into the camera-raw cache while the other does. A reader
// that needs the file the builder is decoding waits for the builder and then takes its cache
// entry; the builder skips a file the reader is decoding. Files are compared without regard
// to case. A reader's finished entry is announced (the light table refreshes its marks).
#include <functional>
#include <string>

namespace vq {

// Reader side. False when the builder is decoding the file: the reader waits (WaitForBuilder)
// and reads the builder's entry instead. Otherwise the file is the reader's until ReaderEnds.
[[nodiscard]] bool ReaderBeginsDecode(const std::string& path);
void WaitForBuilder(const std::string& path);
// `cached`: the decoded image was stored in the cache (announced through the notice).
void ReaderEndsDecode(const std::string& path, bool cached);

// Builder side. False when the reader is decoding the file (the builder skips it).
[[nodiscard]] bool BuilderBeginsDecode(const std::string& path);
void BuilderEndsDecode();
// The file the builder is decoding; empty when none.
[[nodiscard]] std::string BuilderCurrentFile();

// Called with the path of each file whose cache entry the reader has just written; null
// announces nothing.
void SetRawFileCachedNotice(std::function<void(const std::string& path)> notice);
// Told when a reader begins (true) and ends (false) waiting for the builder, so that the
// wait can be shown; null tells nothing.
void SetBuilderWaitNotice(std::function<void(bool waiting)> notice);

}  // namespace vq
