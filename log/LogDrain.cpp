#include "log/LogDrain.h"

std::vector<TLogLine> DrainLogQueue(TLogQueue& queue, TDailyLogWriter& writer, bool withDate)
{
    std::vector<TLogLine> shown;
    for (const TLogListEntry& entry : queue.TakeAll()) {
        for (TLogLine& line : FormatLogEntry(entry, withDate, writer.Now())) {
            const bool written = writer.WriteLine(line.FileLine(), TDailyLogWriter::MustReachFile(entry.Level));
            shown.push_back(std::move(line));
            if (!written)
                break;
        }
    }
    return shown;
}
