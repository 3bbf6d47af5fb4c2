// The bundled sample decompiles to the program it was assembled from.
#include "sample_module.h"

#include <gtest/gtest.h>

#include "container_reader.h"
#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

// Statements start with one blank plus three for each level, so a CASE at level 1 has four blanks
// and its body at level 2 has seven. Header lines and the closing "*" of each procedure start in
// the first column. A change to the sample's statements, names or order needs the same change
// here.
constexpr const char* kExpected[] = {
    " SET TALK OFF",
    " CLEAR",
    " STORE 0 TO TOTAL, COUNT",
    " STORE 1 TO I",
    " DO WHILE I<10",
    "    STORE TOTAL+I*2 TO TOTAL",
    "    STORE I+1 TO I",
    " ENDDO",
    " USE customer",
    " SCAN",
    "    IF CUSTOMER.AMOUNT>100",
    "       REPLACE NAME WITH UPPER(NAME)",
    "    ELSE",
    "       STORE COUNT+1 TO COUNT",
    "    ENDIF",
    " ENDSCAN",
    " DO CASE",
    "    CASE COUNT=0",
    "       @ 2, 5 SAY 'No customers'",
    "    CASE COUNT<10",
    "       @ 2, 5 SAY 'Few: '+STR(COUNT, 3)",
    "    OTHERWISE",
    "       @ 2, 5 SAY 'Many customers'",
    " ENDCASE",
    " DO WHILE  .NOT. EOF()",
    " ENDDO",
    " = UPPER('done')",
    " DO GREET WITH 'world'",
    " RETURN",
    "*",
    "PROCEDURE GREET",
    " PARAMETER WHO",
    " @ 4, 5 SAY 'Hello, '+WHO",
    " RETURN",
    "*",
    "FUNCTION TWICE",
    " PARAMETER N",
    " IF N>0 .AND. DATE()>{01/01/1992}",
    "    RETURN N*2",
    " ENDIF",
    " RETURN 0",
    "*",
};

TEST(SampleModule, DecompilesToItsProgram) {
  // The container is read back rather than the module built directly, so the test also covers the
  // entry's start and length.
  Code file = sample::SampleFile();
  ContainerInfo info = ReadContainer(file);
  ASSERT_TRUE(info.Valid);
  ASSERT_EQ(info.Entries.size(), 1u);
  Fp2Harness h(info.Version, info.VersionByte);
  // The leading blanks in kExpected are written for this width.
  h.Style.IndentWidth = 3;
  Code module(file.begin() + info.Entries[0].Start,
              file.begin() + info.Entries[0].Start + info.Entries[0].Length);
  ASSERT_TRUE(h.Prepare(module));
  EXPECT_EQ(h.Lines(), std::vector<std::string>(std::begin(kExpected), std::end(kExpected)));
}

}  // namespace
}  // namespace kavex::test::fp2

namespace kavex::test::fp2 {
namespace {

// Every byte of the sample module overwritten with values that mean
// something to the decoder: the pre-pass and every line still come back.
TEST(SampleModule, OverwrittenBytesNeverCrashOrHang) {
  Code file = sample::SampleFile();
  ContainerInfo info = ReadContainer(file);
  ASSERT_TRUE(info.Valid);
  Code module(file.begin() + info.Entries[0].Start,
              file.begin() + info.Entries[0].Start + info.Entries[0].Length);
  const std::uint8_t values[] = {0x00, 0x03, 0x0A, 0x46, 0x55, 0xE9,
                                 0xF6, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
  for (std::size_t at = 0; at < module.size(); ++at) {
    for (std::uint8_t v : values) {
      // Each round starts from the intact module, so exactly one position is overwritten at a time
      // and a failure can be tied to it.
      Code damaged = module;
      damaged[at] = v;
      // A new harness for each variant keeps a loaded procedure or cached state from one damaged
      // module out of the next.
      Fp2Harness h(info.Version, info.VersionByte);
      // Refusing the module is an accepted outcome; only modules the pre-pass takes go on to be
      // rendered.
      if (!h.Prepare(damaged)) continue;
      // The bound is inclusive on purpose: it also asks for the line just past the last one.
      for (std::uint32_t i = 0; i <= h.Module().LineCount(); ++i) {
        std::string line = h.Line(i);
        // The limit catches a line that grows without end. On failure the message gives the
        // overwritten offset and the value written there.
        ASSERT_LT(line.size(), 8192u) << at << " " << int(v);
      }
    }
  }
}

}  // namespace
}  // namespace kavex::test::fp2
