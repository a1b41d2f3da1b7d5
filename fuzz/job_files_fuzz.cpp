// Job files of every version, the job clipboard, IPTC streams and ".ipt" templates over
// damaged bytes. A job that reads must write again and read back with as many entries; every
// dataset listed must lie inside its stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "jobs/iptc/iptc_stream.h"
#include "jobs/iptc/iptc_template.h"
#include "jobs/iptc/iptc_text_field.h"
#include "jobs/job_file.h"
#include "scratch_file.h"

namespace {

void CheckJobFile(std::span<const std::uint8_t> bytes) {
  std::int32_t version = 0;
  (void)vq::ReadJobDescription(bytes, &version);
  const vq::EntryReadContext context;
  const auto job = vq::ParseJobFile(bytes, context);
  if (!job) return;
  std::vector<const vq::JobItem*> entries;
  for (const auto& entry : job.Value().entries) entries.push_back(entry.get());
  const auto written = vq::SerializeJobFile(job.Value().description, entries);
  if (!written) return;  // an output location that does not fit the current version
  const auto again = vq::ParseJobFile(written.Value(), context);
  if (!again || again.Value().entries.size() != entries.size()) std::abort();
}

void CheckClipboard(std::span<const std::uint8_t> bytes) {
  const auto clipboard = vq::ReadJobClipboard(bytes);
  if (!clipboard) return;
  const auto* begin = bytes.data();
  for (const auto& record : clipboard->records) {
    if (record.data() < begin || record.data() + record.size() > begin + bytes.size()) {
      std::abort();
    }
  }
}

void CheckIptc(std::span<const std::uint8_t> bytes) {
  for (const vq::IptcDataset& dataset : vq::ListIptcDatasets(bytes)) {
    if (dataset.start + dataset.size > bytes.size()) std::abort();
  }
  const std::size_t half = bytes.size() / 2;
  const vq::IptcStream merged = vq::MergeStreams(bytes.first(half), bytes.subspan(half));
  (void)vq::ListIptcDatasets(merged);
  const vq::IptcTextRequest request{": ", "\n", true, 0};
  (void)vq::StreamToText(bytes, request, [](std::int32_t id) { return std::to_string(id); });
  const std::string path = vq::fuzz::WriteScratchFile("fuzz.ipt", bytes).string();
  (void)vq::ListIptcDatasets(vq::LoadIptcTemplate(path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckJobFile(bytes);
  CheckClipboard(bytes);
  CheckIptc(bytes);
  return 0;
}
