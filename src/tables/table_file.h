// The writing side of table and memo files. Reads still go through
// RandomInput; a table opened for editing also gets a RandomOutput for the
// same bytes. Every change is made through a WriteGuard, which keeps the
// bytes it overwrites so that a failed step can put the file back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "startup/byte_reader.h"
#include "startup/random_input.h"

namespace kavex {

class RandomOutput {
 public:
  virtual ~RandomOutput() = default;
  // False for a file that could only be opened for reading.
  virtual bool Writable() const = 0;
  // Writes all of src at pos, growing the file when it passes the end;
  // false when not all of it was written.
  virtual bool WriteAt(std::uint64_t pos, Bytes src) = 0;
  // Cuts or extends the file to size bytes.
  virtual bool Resize(std::uint64_t size) = 0;
  // Why the last write or resize failed, for the message line.
  virtual std::string LastError() const = 0;
};

// A file of the host opened for reading and, where allowed, for writing.
// Its size follows its own writes, so appended records and memo blocks can
// be read back at once.
class EditableFile final : public RandomInput, public RandomOutput {
 public:
  enum class Mode { kReadOnly, kReadWrite, kPreferWrite /* read-only when writing is refused */ };

  // Empty pointer and errno set when the file cannot be opened.
  static std::unique_ptr<EditableFile> Open(const std::string& path, Mode mode);
  ~EditableFile() override;
  EditableFile(const EditableFile&) = delete;
  EditableFile& operator=(const EditableFile&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override;
  bool Writable() const override { return writable_; }
  bool WriteAt(std::uint64_t pos, Bytes src) override;
  bool Resize(std::uint64_t size) override;
  std::string LastError() const override { return lastError_; }
  const std::string& Path() const { return path_; }

 private:
  EditableFile(int fd, std::uint64_t size, bool writable, std::string path)
      : fd_(fd), size_(size), writable_(writable), path_(std::move(path)) {}
  void NoteError(int error);

  int fd_;
  std::uint64_t size_;
  bool writable_;
  std::string path_;
  std::string lastError_;
};

// Records what a sequence of writes changes in one file and can undo it.
class WriteGuard {
 public:
  WriteGuard(const RandomInput& in, RandomOutput& out) : in_(in), out_(out), size_(in.Size()) {}
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

  bool Write(std::uint64_t pos, Bytes src);
  bool Resize(std::uint64_t size);
  // Writes back every overwritten byte and the original size, newest first.
  // False when the file could not be restored either.
  bool Rollback();
  bool Changed() const { return !saved_.empty() || resized_; }
  std::string Error() const { return out_.LastError(); }

 private:
  struct Saved {
    std::uint64_t Pos;
    std::vector<std::uint8_t> Bytes;
  };
  const RandomInput& in_;
  RandomOutput& out_;
  std::uint64_t size_;  // the size before the first change
  bool resized_ = false;
  std::vector<Saved> saved_;
};

// The entry of directory dir whose name equals name ignoring letter case:
// the exact name when it exists, else the first such entry in name order.
// Empty when there is none. Memo files travel with their tables under
// names whose case differs (FORM.SCX beside form.sct).
std::string FindCompanionFile(const std::string& dir, const std::string& name);

}  // namespace kavex
