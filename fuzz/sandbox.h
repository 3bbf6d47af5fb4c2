// A scratch tree for one fuzz process: box/in holds the input written from
// the fuzzer's bytes, box/out is the output directory. After every run the
// tree is checked: nothing may appear beside in/ and out/ or beside box/,
// nothing but plain files inside out/, and the input keeps its bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace kavex::hostile {

class Sandbox {
 public:
  explicit Sandbox(const std::string& inputName) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavex-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) std::abort();
    root_ = buffer.data();
    box_ = root_ / "box";
    std::filesystem::create_directories(box_ / "in");
    std::filesystem::create_directories(box_ / "out");
    input_ = (box_ / "in" / inputName).string();
    output_ = (box_ / "out").string();
  }
  ~Sandbox() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Input() const { return input_; }
  const std::string& Output() const { return output_; }

  void WriteInput(const std::uint8_t* data, std::size_t size) {
    bytes_.assign(data, data + size);
    std::ofstream out(input_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  // Empty when the tree is as it should be, else what is wrong.
  std::string Check() const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root_, ec)) {
      if (e.path() != box_) return "outside the scratch box: " + e.path().string();
    }
    for (const auto& e : std::filesystem::directory_iterator(box_, ec)) {
      if (e.path() != box_ / "in" && e.path() != box_ / "out")
        return "beside the output directory: " + e.path().string();
    }
    for (const auto& e : std::filesystem::directory_iterator(box_ / "in", ec)) {
      if (e.path() != input_) return "beside the input: " + e.path().string();
    }
    for (const auto& e : std::filesystem::directory_iterator(output_, ec)) {
      if (!e.is_regular_file() || e.is_symlink()) return "not a plain file: " + e.path().string();
    }
    std::ifstream in(input_, std::ios::binary);
    std::vector<std::uint8_t> now((std::istreambuf_iterator<char>(in)), {});
    if (now != bytes_) return "the input was changed";
    return {};
  }

  // Removes everything written into the output directory.
  void ClearOutput() const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(output_, ec))
      std::filesystem::remove_all(e.path(), ec);
  }

 private:
  std::filesystem::path root_, box_;
  std::string input_, output_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kavex::hostile
