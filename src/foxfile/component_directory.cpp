#include "foxfile/component_directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <span>

#include "startup/byte_reader.h"

namespace kavex {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

namespace {

constexpr std::size_t kLongNameMax = 255;
constexpr std::size_t kShortNameField = 13;  // 12 characters and a terminator

std::string ZeroTerminated(Bytes bytes, std::size_t max) {
  ByteReader r(bytes);
  return r.CString(max);
}

// Writes "~n" into the stem so that the stem keeps 8 characters at most:
// from character 7 for one digit, 6 for two, 5 for three.
void PutTildeNumber(std::string& stem, int number) {
  char digits[16];
  char* p = digits + sizeof digits;
  for (unsigned n = static_cast<unsigned>(number);; n /= 10) {
    *--p = static_cast<char>('0' + n % 10);
    if (n < 10) break;
  }
  *--p = '~';
  std::size_t at = number < 10 ? 6 : number < 100 ? 5 : 4;
  std::string_view text(p, static_cast<std::size_t>(digits + sizeof digits - p));
  if (stem.size() < at + text.size()) stem.resize(at + text.size(), ' ');
  stem.replace(at, text.size(), text);
}

// ASCII only, as toupper in the C locale the program runs in.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::size_t HashUpper(std::string_view text) {
  std::size_t h = 14695981039346656037u;  // FNV-1a
  for (char c : text) h = (h ^ static_cast<unsigned char>(Upper(c))) * 1099511628211u;
  return h;
}

bool EqualsUpper(std::string_view upper, std::string_view text) {
  if (upper.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper[i] != Upper(text[i])) return false;
  }
  return true;
}

}  // namespace

const ShortNameIndex::Name* ShortNameIndex::Find(std::string_view name, std::size_t hash) const {
  if (head_.empty()) return nullptr;
  for (std::uint32_t link = head_[hash % head_.size()]; link != 0;) {
    const Name& n = names_[link - 1];
    if (EqualsUpper(std::string_view(text_).substr(n.Start, n.Length), name)) return &n;
    link = n.Next;
  }
  return nullptr;
}

void ShortNameIndex::Rehash(std::size_t buckets) {
  head_.assign(buckets, 0);
  for (std::uint32_t i = 0; i < names_.size(); ++i) {
    Name& n = names_[i];
    std::uint32_t& head = head_[n.Hash % buckets];
    n.Next = head;
    head = i + 1;
  }
}

void ShortNameIndex::Add(std::string_view name) {
  const std::uint32_t position = count_++;
  const std::size_t hash = HashUpper(name);
  if (const Name* known = Find(name, hash)) {
    Name& n = names_[static_cast<std::size_t>(known - names_.data())];
    if (n.More == 0) {
      more_.emplace_back();
      n.More = static_cast<std::uint32_t>(more_.size());
    }
    more_[n.More - 1].push_back(position);
    return;
  }
  Name n;
  n.Start = static_cast<std::uint32_t>(text_.size());
  n.Length = static_cast<std::uint32_t>(name.size());
  n.First = position;
  n.Hash = hash;
  text_.resize(n.Start + name.size());
  for (std::size_t i = 0; i < name.size(); ++i) text_[n.Start + i] = Upper(name[i]);
  names_.push_back(n);
  if (names_.size() > head_.size()) {
    Rehash(std::max<std::size_t>(64, head_.size() * 2));
    return;
  }
  std::uint32_t& head = head_[hash % head_.size()];
  names_.back().Next = head;
  head = static_cast<std::uint32_t>(names_.size());
}

std::size_t ShortNameIndex::FindFrom(std::string_view name, std::size_t from) const {
  const Name* n = Find(name, HashUpper(name));
  if (!n) return std::string::npos;
  if (n->First >= from) return n->First;
  if (n->More == 0) return std::string::npos;
  const std::vector<std::uint32_t>& more = more_[n->More - 1];
  auto found = std::lower_bound(more.begin(), more.end(), from);
  return found == more.end() ? std::string::npos : *found;
}

std::string VfpShortName(std::string_view longName, bool several, std::string_view fileShortName,
                         const ShortNameIndex& earlier) {
  std::string name;
  name.reserve(longName.size());
  for (char c : longName) {
    if (static_cast<unsigned char>(c) > 0x20) name.push_back(c);
  }
  std::size_t dot = name.find('.');
  const bool setApart = several && EqualsIgnoreCase(name, fileShortName);
  // A stem of 8 characters at most takes no number: the name is its stem
  // and up to 4 characters from the dot on, or without a dot its first 8
  // characters and a dot. Most names are so; they are cut in place.
  if (!setApart && dot == std::string::npos) {
    if (name.size() > 8) name.resize(8);
    name.push_back('.');
    return name;
  }
  if (!setApart && dot <= 8) {
    if (name.size() > dot + 4) name.resize(dot + 4);
    return name;
  }
  std::string stem;
  std::string extension;
  if (dot == std::string::npos) {
    stem = name;
    extension = ".";
  } else {
    stem = name.substr(0, dot);
    extension = name.substr(dot, 4);
  }
  // The cut point: the dot, or after 8 characters for a name without one.
  std::size_t cut = dot == std::string::npos ? 8 : dot;
  if (setApart) {
    stem += "~~~~~~~~";
    cut = 9;
  }
  auto shortOf = [&](const std::string& s) {
    return s.substr(0, std::min<std::size_t>(8, cut)) + extension;
  };
  int number = 1;
  PutTildeNumber(stem, number);
  // Each equal name met raises the number; the search goes on after it.
  // Eight characters hold three digits at most: from 1000 on the number is
  // cut ("~1000" reads "~100") and cannot set a name apart, so the count
  // stops there, which bounds the search for a container of thousands of
  // names that share their first characters.
  constexpr int kLastNumber = 1000;
  for (std::size_t at = earlier.FindFrom(shortOf(stem), 0);
       at != std::string::npos && number < kLastNumber;
       at = earlier.FindFrom(shortOf(stem), at + 1)) {
    PutTildeNumber(stem, ++number);
  }
  return shortOf(stem);
}

std::string MainComponentName(std::string_view fileShortName) {
  std::size_t dot = fileShortName.rfind('.');
  std::string stem(fileShortName.substr(0, dot));
  return stem + "._";
}

namespace {

struct StoredEntry {
  std::uint8_t Kind = 0;
  std::uint32_t Start = 0;
  std::uint32_t NameOffset = 0;
  std::string Name;  // FoxPro 2.0: from the entry
};

StoredEntry ReadStoredEntry(Bytes directory, std::uint32_t index, const Identification& id) {
  ByteReader r(directory, static_cast<std::size_t>(index) * id.EntrySize);
  StoredEntry e;
  e.Kind = r.U8();
  e.Start = r.U32();
  r.Skip(4);  // end = start + length; the length comes from the sorted starts
  r.Skip(4);  // not used
  if (id.EntrySize == kFp20EntrySize) {
    e.Name = r.CString(kShortNameField);
  } else {
    e.NameOffset = r.U32();
  }
  return e;
}

// The names of the name area, read through a window of it: the entries
// name their names mostly in order, so one read of the container serves
// many names instead of one read each.
class NameAreaReader {
 public:
  NameAreaReader(const RandomInput& container, const Identification& id)
      : container_(container), area_(id.Header.NameAreaOffset), size_(container.Size()) {}

  // The name at nameOffset: up to `max` characters (kLongNameMax at most),
  // ending before a zero byte; what lies past the container is missing.
  std::string Name(std::uint32_t nameOffset, std::size_t max) {
    const std::uint64_t at = area_ + nameOffset;
    if (at >= size_) return {};
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::min(max, kLongNameMax), size_ - at));
    if (at < held_.Pos || at + want > held_.Pos + held_.Size) Refill(at);
    const std::size_t got = std::min<std::size_t>(want, held_.Pos + held_.Size - at);
    return ZeroTerminated(Bytes(window_.data() + (at - held_.Pos), got), max);
  }

 private:
  static constexpr std::size_t kWindow = 4096;
  struct Held {
    std::uint64_t Pos = 0;
    std::size_t Size = 0;
  };

  void Refill(std::uint64_t at) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - at));
    held_.Pos = at;
    held_.Size = container_.ReadAt(at, std::span<std::uint8_t>(window_.data(), n));
  }

  const RandomInput& container_;
  std::uint64_t area_;
  std::uint64_t size_;
  Held held_;
  std::array<std::uint8_t, kWindow> window_;
};

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

void FillFromContainer(const RandomInput& container, const Identification& id,
                       std::string_view fileShortName, ComponentDirectory& entries) {
  const std::uint16_t count = id.Header.Count;
  // The identification keeps the bytes its structure check read.
  std::vector<std::uint8_t> read;
  if (id.DirectoryBytes.empty()) {
    read = container.ReadVector(id.Header.DirectoryOffset,
                                static_cast<std::size_t>(count) * id.EntrySize);
  }
  Bytes directory = id.DirectoryBytes.empty() ? Bytes(read) : Bytes(id.DirectoryBytes);
  ShortNameIndex earlier;
  NameAreaReader names(container, id);
  const bool vfp = IsVisualFoxPro(id.Version);
  entries.reserve(static_cast<std::size_t>(count) + 1);  // and the end entry
  for (std::uint16_t i = 0; i < count; ++i) {
    StoredEntry stored = ReadStoredEntry(directory, i, id);
    ComponentEntry& e = entries.emplace_back();
    e.Kind = stored.Kind;
    // A start beyond the data (a damaged container accepted anyway) is
    // pinned to the data's end, so the component reads as empty.
    e.Start = static_cast<std::uint32_t>(std::min<std::uint64_t>(stored.Start, id.DataLength));
    e.NameOffset = stored.NameOffset;
    e.FileIndex = i;
    if (vfp) {
      e.LongName = names.Name(stored.NameOffset, kLongNameMax);
      e.ShortName = VfpShortName(e.LongName, count > 1, fileShortName, earlier);
    } else {
      std::string name = id.EntrySize == kFp20EntrySize
                             ? stored.Name
                             : names.Name(stored.NameOffset, kShortNameField);
      if (name.size() > kShortNameField - 1) name.resize(kShortNameField - 1);
      e.LongName = name;
      e.ShortName = std::move(name);
    }
    if (vfp) earlier.Add(e.ShortName);
  }
}

}  // namespace

DirectoryResult BuildDirectory(const RandomInput& container, const Identification& id,
                               std::string_view fileShortName, std::string_view fileLongName) {
  DirectoryResult result;
  ComponentDirectory& entries = result.Entries;
  std::uint64_t endStart = id.DataLength;
  if (id.Form == FileForm::kContainer) {
    FillFromContainer(container, id, fileShortName, entries);
    result.MainIndex = id.Header.MainIndex;
    endStart = id.Header.NameAreaOffset;
  } else {
    ComponentEntry e;
    e.Kind = id.Form == FileForm::kUnknown ? kKindNotWritten : kKindProgram;
    entries.push_back(std::move(e));
  }
  const std::size_t count = entries.size();
  if (result.MainIndex >= count) result.MainIndex = 0;

  // Visual FoxPro keeps its own long names; elsewhere the long name is the
  // short one, and an unknown file's is the file's long name.
  const bool vfpNames = IsVisualFoxPro(id.Version) && id.Form == FileForm::kContainer;
  ComponentEntry& main = entries[result.MainIndex];
  if (count == 1) {
    main.ShortName = std::string(fileShortName);
  } else if (IsBlank(vfpNames ? main.LongName : main.ShortName)) {
    main.ShortName = MainComponentName(fileShortName);
  }
  if (id.Form == FileForm::kUnknown) {
    main.LongName = std::string(fileLongName);
  } else if (!vfpNames || IsBlank(main.LongName)) {
    main.LongName = main.ShortName;
  }

  // Sort by start; the main component keeps its identity through the sort.
  // Containers mostly store their components in order already, and a stable
  // sort of a sorted directory would move every entry (two names) for nothing.
  const std::uint16_t mainFileIndex = entries[result.MainIndex].FileIndex;
  const auto byStart = [](const ComponentEntry& a, const ComponentEntry& b) {
    return a.Start < b.Start;
  };
  if (!std::is_sorted(entries.begin(), entries.end(), byStart))
    std::stable_sort(entries.begin(), entries.end(), byStart);
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].FileIndex == mainFileIndex) result.MainIndex = static_cast<std::uint16_t>(i);
  }

  ComponentEntry end;
  end.Kind = kKindEnd;
  end.Start = static_cast<std::uint32_t>(std::min<std::uint64_t>(endStart, 0xFFFFFFFFu));
  entries.push_back(end);

  // Each length reaches to the next start, clipped to the data.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t start = entries[i].Start;
    std::uint64_t next = std::min<std::uint64_t>(entries[i + 1].Start, id.DataLength);
    entries[i].Length = next > start ? static_cast<std::uint32_t>(next - start) : 0;
  }
  return result;
}

}  // namespace kavex
