#pragma once
// One drain of the log queue: the entries are taken out under the queue's lock, then
// formatted and written to the daily file outside it. Returns the lines for the list.

#include "log/DailyLogWriter.h"
#include "log/LogLineFormat.h"
#include "log/LogQueue.h"

#include <vector>

// A failure while writing an entry drops the rest of that entry; the next entry tries again.
std::vector<TLogLine> DrainLogQueue(TLogQueue& queue, TDailyLogWriter& writer, bool withDate);
