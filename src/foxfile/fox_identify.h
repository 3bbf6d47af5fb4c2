// Recognising the form and generation of an input file: a container found
// at the start of the file or at the end of an executable, a single FoxBASE+
// or FoxPro 1.0 module, a Visual FoxPro module without its container, an
// encrypted container known by its signature, or something else.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foxfile/container_header.h"
#include "foxfile/fox_file.h"
#include "startup/random_input.h"

namespace kavex {

enum class FileForm : std::uint8_t {
  kContainer,           // a plain container that passed the header and structure checks
  kEncryptedContainer,  // FE F2 with an encrypted marker whose header cannot be read
  kSingleModule,        // FoxBASE+ or FoxPro 1.0 module
  kBareModule,          // Visual FoxPro module without its container header
  kUnknown,             // not a Fox file
};

struct Identification {
  FileForm Form = FileForm::kUnknown;
  std::uint64_t Base = 0;        // ContainerBase
  std::uint64_t DataLength = 0;  // bytes of the container, or of the whole file
  ContainerHeader Header;        // kContainer only
  std::uint32_t HeaderSize = 0;  // 42 or 41
  std::uint32_t EntrySize = 0;   // 26, 17 or 25
  std::uint8_t Version = kVersionUnknown;
  std::uint8_t VersionByte = 0;
  std::uint8_t CodePageByte = 0;
  std::uint8_t Encrypted = kEncryptNone;
  bool GenerationUncertain = false;
  bool Damaged = false;
  // kContainer: the directory's bytes as the structure check read them
  // (Count entries of EntrySize bytes, fewer where the data ends), so that
  // building the directory does not read them again.
  std::vector<std::uint8_t> DirectoryBytes;
};

// Where a container may start: at 0 for a file that begins FE F2, or found
// through the length at the end of an "MZ" executable.
struct ContainerLocation {
  bool Found = false;
  std::uint64_t Base = 0;
  std::uint64_t DataLength = 0;
};
ContainerLocation LocateContainer(const RandomInput& file);

enum class StructureVerdict : std::uint8_t { kSound, kRejected, kDamaged };

// The structure check of one try over the container's bytes. The directory
// it reads is left in `directory` when one is given.
StructureVerdict CheckStructure(const RandomInput& container, const ContainerHeader& header,
                                bool visualFoxPro, std::uint32_t entrySize,
                                std::vector<std::uint8_t>* directory = nullptr);

// A program's main code block at `blockAt`: a 16-bit length L, then L bytes
// ending 03 00 55.
bool MainBlockEndsWell(const RandomInput& module, std::uint64_t blockAt);

inline constexpr std::string_view kDamageQuestion = "... this file is corrupted, <Enter>=IGNORE";

// Runs the tries in their order; damage goes to hooks.AskIgnoreDamage in
// interactive mode and rejects the try in batch mode.
Identification IdentifyFile(const RandomInput& file, const FoxFileHooks& hooks);

}  // namespace kavex
