#pragma once
// The work queue as text lines for a terminal: every job with its state, its next run, why it
// failed, and the history of its runs.

#include "demodb/JobQueue.h"

#include <string>

namespace kvtr::host {

/// The jobs of the demo database at dbPath (UTF-8, control characters of the stored texts shown
/// escaped). The file is only read. Raises ESqlError when there is no file at that path or the
/// file is no demo database with a work queue.
std::string QueueListing(const std::string& dbPath, demodb::JobListing listing = demodb::JobListing::Summary);

} // namespace kvtr::host
