// The batch form for forms, class libraries, reports, labels and databases
// given as files of their own: the table and its memo file are copied into
// the output directory and the source memos are restored in the copies, so
// the input is only ever read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "foxfile/restore_memos.h"
#include "foxfile/safe_output.h"
#include "startup/named_memory.h"
#include "tables/table_file.h"

namespace kavex {
namespace {

// Bytes per read: a file of 40000 bytes takes reads of 16384, 16384 and 7232, then one that
// returns 0.
constexpr std::size_t kCopyPiece = 16384;

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// An inode number is unique only within its device, so both must agree. An absent identity matches
// nothing.
bool SameFile(const FileIdentity& a, const std::optional<FileIdentity>& b) {
  return b && a.Device == b->Device && a.Inode == b->Inode;
}

// What the input holds: the table's type, whether it has memo fields, and
// where its memo file is (empty when it has none or it is missing).
struct InputTable {
  bool IsTable = false;
  std::uint8_t Type = 0;
  bool Fields = false;
  bool NeedsMemo = false;
  std::string MemoPath;
};

// Opens the table once just to learn what it holds, so that unsuitable input is turned away before
// anything is created in the output directory. OpenTable asks for the memo file through the
// callback, which fills in probe by reference.
InputTable ProbeInput(const std::string& inputPath, std::shared_ptr<FileInput> file,
                      NamedMemory& memory, const TableOptions& options) {
  InputTable probe;
  const std::string dir = DirectoryOf(inputPath);
  TableSource source;
  source.Table.Input = file;  // no output side: the input is read only
  source.Name = NameOf(inputPath);
  source.FindMemo = [&probe, &dir](const std::string& memoName) -> FileSide {
    probe.NeedsMemo = true;
    std::string path = FindCompanionFile(dir, memoName);
    if (path.empty()) return {};
    std::shared_ptr<FileInput> memo = FileInput::Open(path);
    if (!memo) return {};
    // Set only once the file has been opened, so an unreadable memo file is reported like a
    // missing one.
    probe.MemoPath = path;
    return {memo, nullptr};
  };
  std::unique_ptr<Table> table = OpenTable(std::move(source), memory, options);
  if (!table) return probe;
  probe.IsTable = true;
  probe.Type = table->Type();
  SourceMemoFields fields = FindSourceMemoFields(*table);
  probe.Fields = fields.Compiled >= 0 && fields.Source >= 0;
  CloseTable(table);
  return probe;
}

// Copies files into the output directory as a group: unless Keep is called, the destructor removes
// every file created so far. If the memo copy fails, the finished table copy goes too. The
// directory is held by reference and must outlive this object.
class TableCopy {
 public:
  TableCopy(const OutputDirectory& dir, std::vector<FileIdentity> inputs)
      : dir_(dir), inputs_(std::move(inputs)) {}
  ~TableCopy() {
    if (!keep_)
      for (const std::string& name : created_) ::unlink(dir_.Join(name).c_str());
  }
  TableCopy(const TableCopy&) = delete;
  TableCopy& operator=(const TableCopy&) = delete;

  // Copies the input at path to the bare name in the directory; the error
  // line on failure.
  std::string Copy(const std::string& path, const std::string& name);
  void Keep() { keep_ = true; }

 private:
  bool IsAnInput(const std::string& name) const;

  const OutputDirectory& dir_;
  std::vector<FileIdentity> inputs_;
  std::vector<std::string> created_;
  bool keep_ = false;
};

// stat follows links, so a name that leads to one of the inputs by a link is recognised as well.
// Every input is compared, since the target name of one may belong to another.
bool TableCopy::IsAnInput(const std::string& name) const {
  struct stat st {};
  if (::stat(dir_.Join(name).c_str(), &st) != 0) return false;
  for (const FileIdentity& input : inputs_)
    if (SameFile(input, FileIdentity{st.st_dev, st.st_ino})) return true;
  return false;
}

std::string TableCopy::Copy(const std::string& path, const std::string& name) {
  if (IsAnInput(name)) return name + " is an input file: not overwritten";
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return path + " cannot be opened: " + std::strerror(errno);
  // The identity is taken from the opened descriptor, so Create can refuse the very file being
  // read before it truncates anything.
  int out = dir_.Create(name, IdentityOf(in));
  if (out < 0) {
    // The line is built before close, which may change errno.
    std::string line = dir_.Join(name) + " cannot be created: " + std::strerror(errno);
    ::close(in);
    return line;
  }
  // Recorded only after Create succeeded, so a refused existing file is not deleted by the
  // destructor, and before the first write, so a half-written copy is.
  created_.push_back(name);
  std::vector<std::uint8_t> piece(kCopyPiece);
  std::uint64_t at = 0;
  bool ok = true;
  int error = 0;
  for (;;) {
    ssize_t got = ::pread(in, piece.data(), piece.size(), static_cast<off_t>(at));
    // An interrupted read is repeated at the same offset, as at has not moved yet.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) ok = false, error = errno;
      break;
    }
    if (!WriteAll(out,
                  std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)))) {
      ok = false;
      error = errno;
      break;
    }
    at += static_cast<std::uint64_t>(got);
  }
  struct stat st {};
  // The times are carried over after the last write, which would otherwise renew them. A failure
  // here does not fail the copy.
  if (ok && ::fstat(in, &st) == 0) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  // close can report a write error that was held back until now. An earlier error is kept, as it
  // is the real cause.
  if (::close(out) != 0 && ok) ok = false, error = errno;
  ::close(in);
  // EIO stands in when a write stopped without setting errno.
  if (!ok) return "cannot write " + dir_.Join(name) + ": " + std::strerror(error ? error : EIO);
  return {};
}

std::string CountsLine(const RestoreReport& report) {
  return "source memos restored: " + std::to_string(report.Restored) +
         ", kept: " + std::to_string(report.Kept);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

// Probes the input, copies table and memo file, then restores inside the copies. Each early return
// leaves Succeeded false and one line that says why.
TableRestoreResult RestoreTableSources(FoxFileContext& fox, const std::string& inputPath,
                                       const std::string& outputDir,
                                       const RestoreMemoOptions& options) {
  TableRestoreResult result;
  std::shared_ptr<FileInput> input = FileInput::Open(inputPath);
  if (!input) {
    result.Lines.push_back(inputPath + " cannot be opened: " + std::strerror(errno));
    return result;
  }
  std::unique_ptr<NamedMemory> ownMemory;
  NamedMemory* memory = fox.Memory;
  if (!memory) memory = (ownMemory = std::make_unique<NamedMemory>()).get();
  InputTable probe = ProbeInput(inputPath, input, *memory, options.Table);
  if (!probe.IsTable) {
    result.Lines.push_back("not a table: nothing restored");
    return result;
  }
  if (probe.Type != 0x30 || !probe.Fields) {
    result.Lines.push_back("no compiled memos in this table: nothing restored");
    return result;
  }
  if (probe.MemoPath.empty()) {
    result.Lines.push_back("memo file of " + NameOf(inputPath) + " not found: nothing restored");
    return result;
  }
  OutputDirectory dir;
  if (!dir.Open(outputDir)) {
    result.Lines.push_back(outputDir + " cannot be opened: " + std::strerror(errno));
    return result;
  }
  std::vector<FileIdentity> inputs;
  // Both identities are collected before the first copy, so neither input can be overwritten when
  // the output directory is the input's own.
  for (const std::string& path : {inputPath, probe.MemoPath})
    if (std::optional<FileIdentity> id = IdentityOfPath(path)) inputs.push_back(*id);
  const std::string tableName = NameOf(inputPath);
  const std::string memoName = NameOf(probe.MemoPath);
  TableCopy copy(dir, inputs);
  for (const auto& [path, name] : {std::pair{inputPath, tableName}, {probe.MemoPath, memoName}}) {
    std::string failed = copy.Copy(path, name);
    if (!failed.empty()) {
      result.Lines.push_back(failed);
      return result;
    }
  }
  // From here on the copies stay, even if restoring the memos fails or stops halfway.
  copy.Keep();
  // The memo path is passed explicitly, so the copy made above is used and no companion file is
  // searched for.
  result.Report = RestoreSourceMemosAt(fox, dir.Join(tableName), options, dir.Join(memoName));
  result.Succeeded = result.Report.Status == RestoreStatus::kDone;
  result.Lines.push_back(CountsLine(result.Report));
  for (const std::string& line : result.Report.Messages) result.Lines.push_back(line);
  return result;
}

}  // namespace kavex
