// Wires the per-file operations of the batch run to the subsystems.
#pragma once

#include "session.h"
#include "startup/batch_run.h"

namespace kavex {

BatchOperations MakeBatchOperations(Session& session);

}  // namespace kavex
