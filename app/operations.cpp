#include "operations.h"

namespace kavex {

BatchOperations MakeBatchOperations(Session& /*session*/) {
  // Decompile, split and compare are wired here as their subsystems land;
  // an operation left empty is reported as not available.
  return {};
}

}  // namespace kavex
