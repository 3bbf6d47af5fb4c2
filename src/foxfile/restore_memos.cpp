#include "foxfile/restore_memos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>

#include "foxfile/fox_input.h"
#include "foxfile/source_writer.h"
#include "startup/named_memory.h"
#include "tables/table_file.h"
#include "tables/table_types.h"

namespace kavex {
namespace {

constexpr std::uint8_t kVfp60MemoByte = 0x20;
constexpr std::uint8_t kVfp50MemoByte = 0x1F;
// Byte 2 of a plain container header; any other value marks encrypted code.
constexpr std::uint8_t kPlainMarker = 0xFF;
// Accepted beside 0xFF: a header with 0xFD in byte 2 is handled as unencrypted too.
constexpr std::uint8_t kPlainMarkerAlt = 0xFD;
// Positions count from 0 while messages count records from 1, so position 1 is record 2.
constexpr std::uint32_t kDatabaseSourcePosition = 1;    // record 2
constexpr std::uint32_t kDatabaseCompiledPosition = 2;  // record 3

// The path is cut off first, so a dot in a directory name is not taken for an extension:
// "a.b\form" gives an empty string and "forms/main.scx" gives "SCX".
std::string UpperExtension(std::string_view name) {
  std::size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name = name.substr(cut + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Any byte other than 0x20 and 0x1F counts as Visual FoxPro 3, so an unexpected version byte is
// not rejected here.
std::uint8_t VersionOfMemo(std::uint8_t versionByte) {
  if (versionByte == kVfp60MemoByte) return kVersionVfp60;
  if (versionByte == kVfp50MemoByte) return kVersionVfp50;
  return kVersionVfp30;
}

// The file state of a compiled memo: the memo file as a container of one
// program component that starts behind the memo's 41-byte container header.
FoxFileInfo MemoModuleState(std::shared_ptr<FoxInputFile> memo, const std::string& memoPath,
                            const std::string& name, std::uint32_t start, std::uint32_t length,
                            Bytes header) {
  FoxFileInfo info;
  info.Input = std::move(memo);
  info.PathAsGiven = memoPath;
  info.FileShortName = info.FileLongName = name;
  // The size of the whole memo file, not of the module, because Start below is a position in that
  // file.
  info.DataLength = info.Input->Size();
  info.VersionByte = header[3];
  info.Version = VersionOfMemo(header[3]);
  info.Encrypted =
      header[2] == kPlainMarker || header[2] == kPlainMarkerAlt ? kEncryptNone : kEncryptMark;
  ComponentEntry module;
  module.Kind = kKindProgram;
  module.ShortName = module.LongName = name;
  module.Start = start;
  module.Length = length;
  // The closing entry lies directly behind the module: start 1065 and length 300 put it at 1365.
  // ComponentCount leaves it out.
  ComponentEntry end;
  end.Kind = kKindEnd;
  end.Start = start + length;
  info.Directory = {module, end};
  info.ComponentCount = 1;
  return info;
}

// The spare temporary file: the run's, or one of this call's own.
class SpareFile {
 public:
  // tmpfile can fail and leave file_ null, which Prepare tests before any record is touched. A
  // file that was passed in stays open for its owner.
  explicit SpareFile(std::FILE* given) : file_(given ? given : std::tmpfile()), own_(!given) {}
  ~SpareFile() {
    if (own_ && file_) std::fclose(file_);
  }
  SpareFile(const SpareFile&) = delete;
  SpareFile& operator=(const SpareFile&) = delete;
  std::FILE* File() const { return file_; }

 private:
  std::FILE* file_;
  bool own_;
};

// One restoring run over one table. The context, table, path and options are held by reference and
// must outlive the object.
class MemoRestore {
 public:
  MemoRestore(FoxFileContext& fox, Table& table, const std::string& memoPath,
              const RestoreMemoOptions& options)
      : fox_(fox), table_(table), memoPath_(memoPath), options_(options), spare_(options.Spare) {}
  RestoreReport Run();

 private:
  enum class Step { kNext, kStop };
  bool Prepare();
  Step RestoreRecord(std::uint32_t sourcePosition, std::uint32_t compiledPosition);
  bool GoTo(std::uint32_t position);
  bool SourceHoldsText() const;
  std::optional<std::string> Decompile(const MemoLocation& at, Bytes header);
  std::optional<std::string> WriteToSpare(LineProvider& lines);
  Step Stored(WriteStatus status);
  void Say(std::string text);
  Step Stop(RestoreStatus status, std::string text);

  FoxFileContext& fox_;
  Table& table_;
  const std::string& memoPath_;
  const RestoreMemoOptions& options_;
  SpareFile spare_;
  SourceMemoFields fields_;
  std::shared_ptr<FoxInputFile> memoInput_;
  RestoreReport report_;
};

// The message goes into the report in every case and is shown at once only in an interactive run.
// The hook is called first because the text is moved away afterwards.
void MemoRestore::Say(std::string text) {
  if (fox_.Hooks.Interactive && fox_.Hooks.Message) fox_.Hooks.Message(text);
  report_.Messages.push_back(std::move(text));
}

MemoRestore::Step MemoRestore::Stop(RestoreStatus status, std::string text) {
  report_.Status = status;
  Say(std::move(text));
  return Step::kStop;
}

// Checks everything the record loop relies on, before anything is written. A wrong table type or
// missing fields set just the status; the later failures leave a message as well.
bool MemoRestore::Prepare() {
  if (table_.Type() != kVisualFoxProTable) {
    report_.Status = RestoreStatus::kNotVfpTable;
    return false;
  }
  fields_ = FindSourceMemoFields(table_);
  if (fields_.Compiled < 0 || fields_.Source < 0) {
    report_.Status = RestoreStatus::kNoFields;
    return false;
  }
  if (!table_.HasMemoFile() || memoPath_.empty()) {
    Stop(RestoreStatus::kNoMemoFile, table_.Name() + " has no memo file");
    return false;
  }
  memoInput_ = FoxInputFile::Open(memoPath_, false);
  if (!memoInput_) {
    Stop(RestoreStatus::kNoMemoFile, memoPath_ + " cannot be opened");
    return false;
  }
  if (!spare_.File()) {
    Stop(RestoreStatus::kWriteFailed, "no temporary file for the restored text");
    return false;
  }
  return true;
}

RestoreReport MemoRestore::Run() {
  if (!Prepare()) return report_;
  if (fox_.Hooks.TopLine) fox_.Hooks.TopLine(" " + std::string(TableTypeName(table_.Type())) + " ");
  // A database has a single pair of records, so the returned Step is not needed; a failure is
  // already in report_.
  if (fields_.Database) {
    RestoreRecord(kDatabaseSourcePosition, kDatabaseCompiledPosition);
  } else {
    for (std::uint32_t position = 0; position < table_.RecordCount(); ++position) {
      if (RestoreRecord(position, position) == Step::kStop) break;
    }
  }
  // Reached after a stop too, so memos that failed before the stop are still reported.
  if (report_.NotDecompiled > 0)
    Say(std::to_string(report_.NotDecompiled) + " compiled memos could not be decompiled");
  if (fox_.Hooks.TopLine) fox_.Hooks.TopLine({});
  return report_;
}

// Moves the table to a position counted from 0 and stops the run if no record is there; position 4
// is reported as "record 5".
bool MemoRestore::GoTo(std::uint32_t position) {
  if (table_.GoRecord(position) == 1 && table_.RecordExists()) return true;
  Stop(RestoreStatus::kOutOfRange, "record " + std::to_string(position + 1) + " is out of range");
  return false;
}

// Looks at the table's current record, so GoTo must have succeeded first. A memo that cannot be
// located counts as empty.
bool MemoRestore::SourceHoldsText() const {
  std::optional<MemoLocation> at = table_.LocateMemo(fields_.Source);
  return at && at->Length > 0;
}

// Handles one source and compiled pair. For forms and reports both positions are the same record;
// for a database the table moves to the compiled record and back again. Each way out that returns
// kNext raises exactly one counter of the report.
MemoRestore::Step MemoRestore::RestoreRecord(std::uint32_t sourcePosition,
                                             std::uint32_t compiledPosition) {
  if (!GoTo(sourcePosition)) return Step::kStop;
  if (options_.KeepExisting && SourceHoldsText()) {
    ++report_.Kept;
    return Step::kNext;
  }
  const bool pair = sourcePosition != compiledPosition;
  if (pair && !GoTo(compiledPosition)) return Step::kStop;
  std::optional<MemoLocation> at = table_.LocateMemo(fields_.Compiled);
  std::array<std::uint8_t, kCompiledMemoHeader> header{};
  std::size_t got = 0;
  if (at && at->Length >= 2) {
    // The read is limited to the memo's own length, so bytes behind a short memo are not taken for
    // its header.
    auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(at->Length, static_cast<std::int64_t>(header.size())));
    got = memoInput_->ReadAt(at->DataPosition, {header.data(), want});
  }
  if (got < 2 || header[0] != 0xFE || header[1] != 0xF2) {
    ++report_.NotCompiled;
    return Step::kNext;
  }
  std::optional<std::string> text;
  if (got == header.size()) text = Decompile(*at, header);
  // Empty text counts as a failure, so with KeepExisting off an existing source memo is not
  // replaced by nothing.
  if (!text || text->empty()) {
    ++report_.NotDecompiled;
    return Step::kNext;
  }
  // AppendMemo is told the field but no record, so the table must stand on the source record again
  // before the write.
  if (pair && !GoTo(sourcePosition)) return Step::kStop;
  Bytes data(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  return Stored(table_.AppendMemo(fields_.Source, data));
}

// Only kDone lets the run go on. Every other status ends it with the table's own message, and
// kFailed and kRefused share the return behind the switch.
MemoRestore::Step MemoRestore::Stored(WriteStatus status) {
  switch (status) {
    case WriteStatus::kDone:
      ++report_.Restored;
      return Step::kNext;
    case WriteStatus::kMemoMismatch:
      return Stop(RestoreStatus::kMemoMismatch, table_.Message());
    case WriteStatus::kReadOnly:
      return Stop(RestoreStatus::kReadOnly, table_.Message());
    case WriteStatus::kOutOfRange:
      return Stop(RestoreStatus::kOutOfRange, table_.Message());
    case WriteStatus::kFailed:
    case WriteStatus::kRefused:
      break;
  }
  return Stop(RestoreStatus::kWriteFailed, table_.Message());
}

// Analyses the module behind the header and returns its text, or nullopt when there is no usable
// module or no program comes out. The returned string owns its text and so outlives the analyser's
// buffers.
std::optional<std::string> MemoRestore::Decompile(const MemoLocation& at, Bytes header) {
  const std::uint64_t start = at.DataPosition + kCompiledMemoHeader;
  const std::uint64_t size = memoInput_->Size();
  // A memo of exactly 41 bytes has a header but no module. The start must fit 32 bits because it
  // is narrowed for the component entry.
  if (at.Length <= static_cast<std::int64_t>(kCompiledMemoHeader) || start >= size ||
      start > 0xFFFFFFFFu)
    return std::nullopt;
  // A length reaching past the end of the file is cut: with data at 1024 and a memo length of 341
  // the module starts at 1065 with 300 bytes, but in a file of 1265 bytes just 200 remain.
  std::uint64_t length = std::min<std::uint64_t>(
      static_cast<std::uint64_t>(at.Length) - kCompiledMemoHeader, size - start);
  // Keeps start + length within 32 bits, so the position of the closing entry cannot wrap round.
  length = std::min<std::uint64_t>(length, 0xFFFFFFFFu - start);
  FoxFileInfo saved = fox_.Current;
  FoxFileInfo module =
      MemoModuleState(memoInput_, memoPath_, table_.Name(), static_cast<std::uint32_t>(start),
                      static_cast<std::uint32_t>(length), header);
  AnalyseOutcome outcome = AnalyseComponent(fox_, module, 0, kNoLineLimit);
  std::optional<std::string> text;
  // The lines must be written out before the buffers are released below. No return lies between
  // the analysis and RestoreFileState, so the saved state comes back whatever the outcome.
  if (outcome == AnalyseOutcome::kProgram && fox_.Lines) text = WriteToSpare(*fox_.Lines);
  ReleaseDecompilerBuffers(fox_);
  RestoreFileState(fox_, saved);
  return text;
}

std::optional<std::string> MemoRestore::WriteToSpare(LineProvider& lines) {
  std::FILE* spare = spare_.File();
  // Bytes still buffered in the stdio stream must go out before the file is emptied, or they could
  // land among the new text later.
  std::fflush(spare);
  const int fd = ::fileno(spare);
  // Truncating leaves the descriptor's offset where it was; without the seek the next text would
  // start behind a gap of zero bytes.
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    Say(std::string(kWriteErrorText));
    return std::nullopt;
  }
  FdSink sink(fd);
  SourceWriterOptions writer;
  writer.Style = options_.Style;
  writer.Message = [this](std::string_view text) { Say(std::string(text)); };
  if (!WriteSource(sink, lines, table_.Name(), lines.LineCount(), writer)) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  // pread may deliver less than asked, so it is repeated from the bytes done so far. An end of
  // file before the expected size is a failure, not a shorter text.
  while (done < text.size()) {
    ssize_t got = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return text;
}

// lstat describes the link itself, so a symbolic link to a regular file gives false, as does a
// missing path.
bool RegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b.dbc" gives "a", "/b.dbc" gives "/" and a bare name gives ".".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SourceMemoFields FindSourceMemoFields(const Table& table) {
  SourceMemoFields fields;
  const std::string ext = UpperExtension(table.Name());
  if (ext == "DBC") {
    int code = table.FindField("CODE", 'M');
    if (code >= 0) {
      // Source and compiled code share one field here and are told apart by record, which Database
      // signals to Run. A DBC without this memo field falls through to the OBJCODE and METHODS
      // lookup.
      fields.Compiled = fields.Source = code;
      fields.Database = true;
      return fields;
    }
  }
  const bool report = ext == "FRX" || ext == "LBX";
  fields.Compiled = table.FindField(report ? "TAG2" : "OBJCODE", 'M');
  fields.Source = table.FindField(report ? "TAG" : "METHODS", 'M');
  return fields;
}

RestoreReport RestoreSourceMemos(FoxFileContext& fox, Table& table, const std::string& memoPath,
                                 const RestoreMemoOptions& options) {
  return MemoRestore(fox, table, memoPath, options).Run();
}

RestoreReport RestoreSourceMemosAt(FoxFileContext& fox, const std::string& tablePath,
                                   const RestoreMemoOptions& options, std::string memoPath) {
  RestoreReport report;
  std::shared_ptr<EditableFile> file =
      EditableFile::Open(tablePath, EditableFile::Mode::kPreferWrite);
  if (!file) {
    report.Status = RestoreStatus::kNotTable;
    report.Messages.push_back(tablePath + " cannot be opened");
    return report;
  }
  const std::string dir = DirectoryOf(tablePath);
  TableSource source;
  // The same object serves as the input and the output side, so the table is changed in place.
  source.Table = {file, file};
  source.Name = NameOf(tablePath);
  // Works on dir and memoPath by reference. A path given by the caller wins over the requested
  // name, and the path really opened is written back for the analyser's own input.
  source.FindMemo = [&dir, &memoPath](const std::string& memoName) -> FileSide {
    std::string path = memoPath.empty() ? FindCompanionFile(dir, memoName) : memoPath;
    // A link could point anywhere; the memo written to must be a file here.
    if (path.empty() || !RegularFile(path)) return {};
    std::shared_ptr<EditableFile> memo = EditableFile::Open(path, EditableFile::Mode::kPreferWrite);
    if (!memo) return {};
    memoPath = path;
    return {memo, memo};
  };
  // Declared before the table so that it is destroyed after it.
  std::unique_ptr<NamedMemory> ownMemory;
  NamedMemory* memory = fox.Memory;
  if (!memory) {
    ownMemory = std::make_unique<NamedMemory>();
    memory = ownMemory.get();
  }
  std::unique_ptr<Table> table = OpenTable(std::move(source), *memory, options.Table);
  if (!table) {
    report.Status = RestoreStatus::kNotTable;
    return report;
  }
  // Without an attached memo file a path from the caller must not reach the restorer.
  if (!table->HasMemoFile()) memoPath.clear();
  report = RestoreSourceMemos(fox, *table, memoPath, options);
  CloseTable(table);
  return report;
}

std::function<void(FoxFileContext&, const std::string&)> MakeSplitMemoRestorer(
    RestoreMemoOptions options) {
  // Forced on whatever the caller set, so text already in the written table stays. The options are
  // copied into the returned function, but Spare and Style remain pointers and must live as long
  // as it does.
  options.KeepExisting = true;
  return [options](FoxFileContext& fox, const std::string& path) {
    RestoreReport report = RestoreSourceMemosAt(fox, path, options);
    // Without a PrintLine hook the messages are dropped; the memos have been restored all the
    // same.
    if (!fox.Hooks.PrintLine) return;
    for (const std::string& line : report.Messages) fox.Hooks.PrintLine(line);
  };
}

bool IsSourceMemoTable(std::string_view fileName) {
  static constexpr std::array<std::string_view, 5> kExtensions = {"SCX", "VCX", "FRX", "LBX",
                                                                  "DBC"};
  const std::string ext = UpperExtension(fileName);
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

}  // namespace kavex
