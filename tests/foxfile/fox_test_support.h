// Shared pieces of the file-layer tests: a context whose hooks record what
// they were asked, and fixtures written into scratch files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "foxfile/fox_file.h"
#include "support/corpus.h"

namespace kavex::test {

struct RecordingContext {
  FoxFileContext Fox;
  std::vector<std::string> Messages;
  std::vector<std::string> Printed;
  std::vector<std::string> Questions;
  bool AnswerEnter = false;

  explicit RecordingContext(bool interactive = false) {
    Fox.Hooks.Interactive = interactive;
    Fox.Hooks.Message = [this](std::string_view t) { Messages.emplace_back(t); };
    Fox.Hooks.PrintLine = [this](std::string_view t) { Printed.emplace_back(t); };
    Fox.Hooks.AskIgnoreDamage = [this](std::string_view t) {
      Questions.emplace_back(t);
      return AnswerEnter;
    };
  }
};

inline std::string WriteFixture(const ScratchDir& dir, const std::string& name,
                                const ByteVector& bytes) {
  std::string path = dir / name;
  WriteWholeFile(path, bytes);
  return path;
}

}  // namespace kavex::test
