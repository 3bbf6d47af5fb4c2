/*
 * Covers path and pattern handling, packed dates, directory walks, opening and creating files, and
 * copying. The text functions run from tables, while the others use real files in a scratch
 * directory or a path expected not to exist. Error lines go to one sink, which FileErrorCapture
 * takes over for the length of a test.
 */
#include "startup/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/corpus.h"

namespace kavex {
namespace {

using test::ScratchDir;

// From "/a/b/", the two steps in "../../X" drop b and then a, leaving "/X". An empty relative path
// gives the base back unchanged, with its trailing separator.
TEST(ResolvePath, StepsAndAbsolutePaths) {
  struct Case {
    const char* base;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"/a/b/", "../OUT", "/a/OUT"},
      {"/a/b/", "../../X", "/X"},
      {"/a/b/", "/y/z", "/y/z"},
      {"/a/b/", "OUT", "/a/b/OUT"},
      {"/a/b/", "./OUT", "/a/b/OUT"},  // "." is the current directory, not a step up
      {"/a/b/", "../../../..", "/"},   // never above the root
      {"/a/b/", "", "/a/b/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
  }
}

TEST(AddSeparator, AppendsOnceAndKeepsCase) {
  EXPECT_EQ(AddSeparator("/tmp/Work"), "/tmp/Work/");
  EXPECT_EQ(AddSeparator("/"), "/");
  // An empty path becomes the root, not the current directory, so a caller that means the latter
  // must fill it in first.
  EXPECT_EQ(AddSeparator(""), "/");
}

// The pattern must cover the whole name, so "X.APP" refuses "x.apps". "*.*" also takes names
// without a dot, such as "README".
TEST(MatchPattern, CaseBlindWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.fxp", "MAIN.FXP", true}, {"*.fxp", "main.fxp", true}, {"*.fxp", "main.prg", false},
      {"*.*", "README", true},     {"*.*", "a.b.c", true},      {"M?IN.*", "main.spx", true},
      {"X.APP", "x.app", true},    {"X.APP", "x.apps", false},  {"*", "", true},
      {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(DosDateTime, PacksLocalTime) {
  std::tm tm {};
  tm.tm_year = 2001 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 24;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  // Lets mktime work out whether daylight saving applies, so the fields come back as 13:45:31 in
  // the machine's own time zone.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // Years count from 1980, so 2001 is stored as 21, and tm_mon counts from 0, so 11 is stored as
  // month 12.
  EXPECT_EQ(DosDate(t), (21 << 9) | (12 << 5) | 24);
  // Seconds are stored in steps of two: 31 becomes 15, and the odd second is lost.
  EXPECT_EQ(DosTime(t), (13 << 11) | (45 << 5) | 15);
}

TEST(DirWalk, SkipsHiddenFilesAndDirectories) {
  ScratchDir dir;
  std::ofstream(dir / "A.FXP") << "x";
  std::ofstream(dir / "b.fxp") << "yy";
  std::ofstream(dir / ".hidden.fxp") << "z";
  std::filesystem::create_directory(dir / "sub.fxp");
  DirWalk walk;
  DirEntry e;
  std::vector<std::string> names;
  for (int rc = walk.FindFirst(dir / "*.FXP", kOrdinaryFiles, e); rc == 0; rc = walk.FindNext(e)) {
    names.push_back(e.LongName);
    EXPECT_EQ(e.ShortName, e.LongName);
    EXPECT_EQ(e.Attribute & kAttrArchive, kAttrArchive);
  }
  // A directory is read in no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.FXP", "b.fxp"}));

  int found = 0;
  // The mask adds hidden files and directories to the ordinary ones: A.FXP, b.fxp, .hidden.fxp and
  // sub.fxp make four, so "." and ".." must not be reported.
  for (int rc = walk.FindFirst(dir / "*", kAttrHidden | kAttrDirectory, e); rc == 0; rc = walk.FindNext(e)) ++found;
  EXPECT_EQ(found, 4);
}

TEST(DirWalk, MissingDirectoryFindsNothing) {
  DirWalk walk;
  DirEntry e;
  EXPECT_NE(walk.FindFirst("/nonexistent-kavex-dir/*.*", 0, e), 0);
}

// The sink holds this object's address, so the destructor detaches it before lines is destroyed,
// and the object must not be copied or moved. Captures do not nest: the destructor clears the sink
// instead of restoring an earlier one.
class FileErrorCapture {
 public:
  FileErrorCapture() {
    SetFileErrorSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~FileErrorCapture() { SetFileErrorSink(nullptr); }
  std::vector<std::string> lines;
};

TEST(OpenShared, ReadOnlyFailureIsReportedReadWriteIsSilent) {
  FileErrorCapture capture;
  EXPECT_EQ(OpenShared("/nonexistent-kavex/x.fxp", AccessMode::kReadWrite), -1);
  EXPECT_TRUE(capture.lines.empty());
  EXPECT_EQ(OpenShared("/nonexistent-kavex/x.fxp", AccessMode::kRead), -1);
  ASSERT_EQ(capture.lines.size(), 1u);
  // The number inside the brackets is not fixed, so only the text on either side of it is checked.
  EXPECT_EQ(capture.lines[0].rfind("ope- /nonexistent-kavex/x.fxp [", 0), 0u);
  EXPECT_NE(capture.lines[0].find("h] ... err:2=No such file or directory"), std::string::npos);
}

TEST(CreateOutputFile, FailureLineNamesPathAndError) {
  FileErrorCapture capture;
  EXPECT_EQ(CreateOutputFile("/nonexistent-kavex/out.prg"), -1);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0], "cre- /nonexistent-kavex/out.prg ... err:2=No such file or directory");
}

TEST(CopyFileKeepTime, CopiesBytesAndModificationTime) {
  ScratchDir dir;
  // 40,000 bytes are two full pieces and a last one of 7,232, so the copy must also handle a short
  // piece.
  std::string data(40000, 'q');  // more than two 16,384-byte pieces
  std::ofstream(dir / "src.dbf", std::ios::binary) << data;
  // The first entry is the access time, the second the modification time. A date long past cannot
  // be mistaken for the time of the copy.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src.dbf").c_str(), times, 0), 0);
  ASSERT_TRUE(CopyFileKeepTime(dir / "src.dbf", dir / "dst.dbf"));
  auto copied = test::ReadWholeFile(dir / "dst.dbf");
  EXPECT_EQ(std::string(copied.begin(), copied.end()), data);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "dst.dbf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
}

// Where file names ignore case, both names mean one file, and creating the target would empty the
// source. The last check needs a file system that tells the two names apart.
TEST(CopyFileKeepTime, SameNameIgnoringCaseCopiesNothing) {
  ScratchDir dir;
  std::ofstream(dir / "Data.DBF") << "keep";
  EXPECT_TRUE(CopyFileKeepTime(dir / "Data.DBF", dir / "data.dbf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "data.dbf"));
}

// The source must be opened before the target is created, or a failed copy would leave an empty
// file behind.
TEST(CopyFileKeepTime, MissingSourceCreatesNothing) {
  ScratchDir dir;
  FileErrorCapture capture;
  EXPECT_FALSE(CopyFileKeepTime(dir / "none", dir / "target"));
  EXPECT_FALSE(std::filesystem::exists(dir / "target"));
}

}  // namespace
}  // namespace kavex
