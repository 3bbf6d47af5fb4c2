#!/bin/sh
# Stand-in for "kavex FILE OUTDIR/ -R" while measuring the FoxPro 2
# decompiler alone: runs the dump test of test_fp2 with the output folder.
# Usage: KAVEX_TEST_FP2=build/tests/fp2/test_fp2 kavex_fp2_driver.sh FILE OUTDIR/ -R
KAVEX_FP2_DUMP="$1" KAVEX_FP2_OUT="$2" KAVEX_FP2_INDENT=0 KAVEX_FP2_QUOTES=${KAVEX_FP2_QUOTES:-0} \
  "${KAVEX_TEST_FP2:-test_fp2}" --gtest_filter=Fp2CorpusDump.* >/dev/null 2>&1
