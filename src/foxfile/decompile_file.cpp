#include "foxfile/decompile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "fp2/decompile_context.h"
#include "fp2/fp2_listing.h"
#include "fp2/fp2_module.h"
#include "startup/reused_storage.h"
#include "startup/short_moves.h"

namespace kavex {
namespace {

// The output descriptor: '+' at the end opens the existing file for
// appending (creating it when it is missing); otherwise the file is created
// or truncated.
int OpenOutput(const std::string& output) {
  if (!output.empty() && output.back() == '+') {
    std::string path = output.substr(0, output.size() - 1);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::lseek(fd, 0, SEEK_END);
    return fd;
  }
  return ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void Tell(const FoxFileContext& fox, std::string_view text) {
  if (fox.Hooks.TopLine) fox.Hooks.TopLine(text);
}

// The description line is only built when there is a line to show it on.
void TellDescription(const FoxFileContext& fox) {
  if (fox.Hooks.TopLine) fox.Hooks.TopLine(DescribeFile(fox));
}

// "**\r\n** NAME\r\n**\r\n", written before a component's lines when the file
// holds several components or the component's long name differs from its
// short name. It goes straight into the free part of the sink's block,
// where Write would have copied it; only a block without room for it (or
// a sink that failed) takes it through Write, assembled in `spare`, whose
// storage serves every component. False after a short write.
bool WriteHeaderBlock(BufferedSink& sink, std::string_view longName, std::string& spare) {
  static constexpr std::string_view kHead = "**\r\n** ";
  static constexpr std::string_view kTail = "\r\n**\r\n";
  const std::size_t n = kHead.size() + longName.size() + kTail.size();
  if (n > sink.Room()) {
    spare.assign(kHead).append(longName).append(kTail);
    return sink.Write(spare) == spare.size();
  }
  char* to = sink.Tail();
  std::memcpy(to, kHead.data(), kHead.size());
  CopyShort(to + kHead.size(), longName.data(), longName.size());
  std::memcpy(to + kHead.size() + longName.size(), kTail.data(), kTail.size());
  sink.Commit(n);
  return true;
}

// The entry SelectComponent(fox, i) makes current: i clamped to the
// directory, which an abandoned analysis replaces by a single unknown
// component. Null without a directory.
const ComponentEntry* EntryToSelect(const FoxFileInfo& info, int i) {
  if (info.ComponentCount == 0 || info.Directory.empty()) return nullptr;
  return &info.Directory[static_cast<std::size_t>(std::clamp(i, 0, info.ComponentCount - 1))];
}

}  // namespace

DecompileResult DecompileComponents(FoxFileContext& fox, const std::string& input,
                                    const std::string& output, const SourceWriterOptions& options,
                                    const ComponentLineWriter& writeLines) {
  std::unique_ptr<FoxFileInfo> record = OpenFoxFile(fox, input, OpenMode::kReadWrite);
  if (!record) return DecompileResult::kNotOpened;
  const int count = fox.Current.ComponentCount;
  const bool container = count > 1;
  if (container) {
    if (fox.Current.Version == kVersionUnknown) {
      CloseFoxFile(fox, std::move(record));
      return DecompileResult::kNotFox;
    }
    const int main = fox.Current.MainIndex;
    if (main < static_cast<int>(fox.Current.Directory.size()) &&
        fox.Current.Directory[main].Kind == kKindProgram)
      AnalyseComponent(fox, *record, main, kNoLineLimit);
  }
  TellDescription(fox);

  int fd = OpenOutput(output);
  if (fd < 0) {
    CloseFoxFile(fox, std::move(record));
    return DecompileResult::kNoOutput;
  }
  FdSink file(fd);
  // Lines go to the file in 64 KiB blocks, not two writes a line.
  BufferedSink sink(file);
  DecompileResult result = DecompileResult::kWritten;
  int programs = 0;
  std::string title = output;
  // One copy of the options for every component: only the kind differs.
  SourceWriterOptions writer = options;
  std::string block;  // a header block that goes through Write, its storage kept
  for (int i = 0; i < count; ++i) {
    if (fox.Hooks.EscapePressed && fox.Hooks.EscapePressed()) break;
    // The entry tells what selecting it would; the analysis selects the
    // component itself, so only one analysed already is selected here.
    const ComponentEntry* selected = EntryToSelect(fox.Current, i);
    if (!selected) break;
    const ComponentEntry& entry = *selected;
    if (container && entry.Kind != kKindProgram) continue;
    bool header = container || entry.LongName != entry.ShortName;
    AnalyseOutcome outcome = AnalyseOutcome::kProgram;
    if (fox.Current.AnalysedIndex != i)
      outcome = AnalyseNextComponent(fox, *record, i, kNoLineLimit);
    else
      SelectComponent(fox, i);
    TellDescription(fox);
    if (outcome == AnalyseOutcome::kProgram && fox.Lines) {
      ++programs;
      if (header) {
        if (!WriteHeaderBlock(sink, fox.Current.ComponentLongName, block)) {
          if (options.Message) options.Message(kWriteErrorText);
          result = DecompileResult::kWriteError;
        }
      }
      writer.ComponentKind = entry.Kind;
      if (result != DecompileResult::kWriteError && !writeLines(fox, sink, title, writer))
        result = DecompileResult::kWriteError;
    }
    Tell(fox, {});
    if (fox.Hooks.ProgressClose) fox.Hooks.ProgressClose();
  }
  if (!sink.Flush() && result != DecompileResult::kWriteError) {
    if (options.Message) options.Message(kWriteErrorText);
    result = DecompileResult::kWriteError;
  }
  ::close(fd);
  CloseFoxFile(fox, std::move(record));
  // Reporting an empty source file as a success would hide that the input
  // holds no code we can read; an appended file keeps what it had.
  if (programs == 0 && result == DecompileResult::kWritten) {
    if (output.empty() || output.back() != '+') ::unlink(output.c_str());
    result = DecompileResult::kNoProgram;
  }
  return result;
}

DecompileResult DecompileFile(FoxFileContext& fox, const std::string& input,
                              const std::string& output, const SourceWriterOptions& options) {
  return DecompileComponents(
      fox, input, output, options,
      [](FoxFileContext& f, SourceSink& sink, std::string_view title,
         const SourceWriterOptions& writer) {
        return WriteSource(sink, *f.Lines, title, f.Lines->LineCount(), writer);
      });
}

void LendComponentContext(const FoxFileContext& fox, DecompileContext& context,
                          std::uint8_t version, std::uint8_t versionByte) {
  if (fox.LineIndex) context.Lines = fox.LineIndex;
  if (fox.UnitSummaries) context.Units = fox.UnitSummaries;
  if (fox.Memory) context.Memory = fox.Memory;
  context.Version = version;
  context.VersionByte = versionByte;
  context.LineLimit = fox.Current.LineLimit;
}

namespace {

// One module object serves the FoxPro 2 components of a run in turn: when
// the last holder of a component's module lets go (the next component's
// lines replace it), the module gives back its blocks and input there, as
// its destruction would, and waits for the next component instead of being
// freed with its renderer and tables. PrepareFp2 starts every component
// from a reset module.
// The module comes with its code listing, which the component's CodeList
// shares with the module's ownership: no listing object is made per
// component.
struct PooledFp2Module {
  explicit PooledFp2Module(DecompileContext& context) : Module(context), Listing(Module) {}
  Fp2Module Module;
  Fp2CodeList Listing;
};

struct Fp2ModulePool {
  std::unique_ptr<PooledFp2Module> Spare;
};

struct ReturnToPool {
  std::shared_ptr<Fp2ModulePool> Pool;
  PooledFp2Module* Pooled;
  void operator()(Fp2Module* module) const {
    module->Release();
    if (!Pool->Spare)
      Pool->Spare.reset(Pooled);
    else
      delete Pooled;
  }
};

// A module that brings its own style, vocabulary, line index or memory
// (the context lacks one) must not outlive its component: those are bound
// into the context until the module goes.
bool LendsEverything(const DecompileContext& context) {
  return context.Style && context.Words && context.Lines && context.Memory;
}

// The storage of the shared pointer that returns a pooled module, taken
// again by every component. Static: a module let go during the program's
// end still finds it.
ReusedStorage moduleReturns;

// The module for the next component, and its listing (null: made on demand).
std::shared_ptr<Fp2Module> ModuleFor(const std::shared_ptr<Fp2ModulePool>& pool,
                                     DecompileContext& context, Fp2CodeList*& listing) {
  listing = nullptr;
  if (!LendsEverything(context)) return std::make_shared<Fp2Module>(context);
  std::unique_ptr<PooledFp2Module> pooled = std::move(pool->Spare);
  if (!pooled) pooled = std::make_unique<PooledFp2Module>(context);
  listing = &pooled->Listing;
  PooledFp2Module* held = pooled.release();
  return std::shared_ptr<Fp2Module>(&held->Module, ReturnToPool{pool, held},
                                    ReusedStorageAllocator<Fp2Module>(moduleReturns));
}

}  // namespace

ComponentAnalyser MakeFp2Analyser(DecompileContext& context) {
  auto pool = std::make_shared<Fp2ModulePool>();
  return [&context, pool](FoxFileContext& fox) -> int {
    std::shared_ptr<const RandomInput> input = SharedComponentInput(fox);
    if (!input) throw AnalysisAbandoned();
    LendComponentContext(fox, context, fox.Current.Version, fox.Current.VersionByte);
    Fp2CodeList* listing = nullptr;
    std::shared_ptr<Fp2Module> module = ModuleFor(pool, context, listing);
    fox.Lines.reset();
    int status = PrepareFp2(*module, input);
    fox.Current.Debug = context.ModuleDebug;
    if (context.StampValid) fox.Current.FileDateTime = context.SourceStamp;
    fox.Current.LineLimit = context.LineLimit;
    fox.Lines = module;
    fox.CodeList = listing ? std::shared_ptr<CodeListProvider>(module, listing)
                           : MakeFp2CodeList(module);
    return status;
  };
}

}  // namespace kavex
