// The source writer: WriteSource over lines already rendered, with and
// without continuation lines, into a sink that only counts, and into a file
// descriptor; and the whole of one component (pre-pass, rendering,
// writing) in the process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foxfile/source_writer.h"
#include "module_rig.h"

namespace kavex::bench {
namespace {

// Lines held as text, so that only the writer is measured.
class VectorLines final : public LineProvider {
 public:
  explicit VectorLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::uint32_t LineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
  std::string_view Line(std::uint32_t n) override {
    return n < lines_.size() ? std::string_view(lines_[n]) : kEndOfLines;
  }

 private:
  std::vector<std::string> lines_;
};

class CountingSink final : public SourceSink {
 public:
  std::size_t Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    return bytes.size();
  }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  std::uint64_t bytes_ = 0;
};

// The rendered lines of one workload procedure (indent 3).
std::vector<std::string> WorkloadLines(bool longOnly) {
  ModuleRig rig(BenchStyle());
  test::fp2::ModuleSpec blueprint;
  blueprint.Procs = {WorkloadProc("", 4)};
  if (!rig.Prepare(test::fp2::BuildModule(blueprint))) std::abort();
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < rig.Module().LineCount(); ++i) {
    std::string line(rig.Module().Line(i));
    if (!longOnly || line.size() >= kBreakColumn) lines.push_back(std::move(line));
  }
  return lines;
}

void WriteAll(benchmark::State& state, SourceSink& sink, VectorLines& lines,
              const OutputStyle& style) {
  SourceWriterOptions options;
  options.Style = &style;
  for (auto _ : state) {
    if (!WriteSource(sink, lines, "bench", lines.LineCount(), options)) {
      state.SkipWithError("write failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * lines.LineCount());
}

// arg 0: continuation lines off / on; arg 1: all lines / only lines of 80
// characters or more.
void BM_WriteSource(benchmark::State& state) {
  OutputStyle style = BenchStyle();
  style.ContinuationLines = static_cast<std::int16_t>(state.range(0));
  VectorLines lines(WorkloadLines(state.range(1) != 0));
  CountingSink sink;
  WriteAll(state, sink, lines, style);
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.Bytes()));
}
BENCHMARK(BM_WriteSource)->ArgNames({"continuation", "long_only"})->ArgsProduct({{0, 1}, {0, 1}});

// The same lines through FdSink into a file: one write(2) per piece.
void BM_WriteSourceToFile(benchmark::State& state) {
  OutputStyle style = BenchStyle();
  VectorLines lines(WorkloadLines(false));
  char name[] = "/tmp/kavex-bench-out-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  ::unlink(name);
  FdSink sink(fd);
  SourceWriterOptions options;
  options.Style = &style;
  for (auto _ : state) {
    if (!WriteSource(sink, lines, "bench", lines.LineCount(), options)) {
      state.SkipWithError("write failed");
      break;
    }
    state.PauseTiming();
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) state.SkipWithError("truncate");
    state.ResumeTiming();
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * lines.LineCount());
}
BENCHMARK(BM_WriteSourceToFile);

// One container module (16 procedures, about 50 KB of code) from the
// pre-pass to the written text, in the process: MB/s of compiled code
// without start-up, directory handling or output system calls.
void BM_DecompileModule(benchmark::State& state) {
  test::fp2::Code module = ContainerModule();
  OutputStyle style = BenchStyle();
  std::uint64_t lineCount = 0;
  ModuleRig rig(style);
  if (!rig.Prepare(module)) {
    state.SkipWithError("module not prepared");
    return;
  }
  for (auto _ : state) {
    if (!rig.Analyse()) {
      state.SkipWithError("module not prepared");
      return;
    }
    CountingSink sink;
    SourceWriterOptions options;
    options.Style = &style;
    WriteSource(sink, rig.Module(), "bench", rig.Module().LineCount(), options);
    lineCount += rig.Module().LineCount();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * module.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(lineCount));
}
BENCHMARK(BM_DecompileModule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavex::bench
