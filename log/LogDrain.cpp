#include "log/LogDrain.h"

std::vector<TLogLine> DrainLogQueue(TLogQueue& queue, TDailyLogWriter& writer, bool withDate)
{
    // The lines of every entry go to the file in one write: a connect or disconnect of every agent
    // leaves a drain of tens of thousands of lines, and a write with its flush for each of them
    // kept the window thread busy far longer than the formatting.
    std::vector<TLogLine> lines;
    std::vector<std::pair<std::size_t, int>> entryEnds; // per entry: where its lines end, its level
    QString text;
    const bool fileActive = writer.FileActive();
    const std::deque<TLogListEntry> entries = queue.TakeAll();
    for (const TLogListEntry& entry : entries) {
        const bool toFile = fileActive || TDailyLogWriter::MustReachFile(entry.Level);
        for (TLogLine& line : FormatLogEntry(entry, withDate, writer.Now())) {
            if (toFile)
                line.AppendFileLine(text);
            lines.push_back(std::move(line));
        }
        entryEnds.push_back({lines.size(), entry.Level});
    }
    if (entries.empty() || writer.WriteText(text.toUtf8()))
        return lines;
    // The file failed: line by line, where a failure drops the rest of its entry (from the file
    // and the list) and the next entry tries again.
    std::vector<TLogLine> shown;
    std::size_t from = 0;
    for (const auto& [end, level] : entryEnds) {
        for (std::size_t i = from; i < end; ++i) {
            const bool written = writer.WriteLine(lines[i].FileLine(), TDailyLogWriter::MustReachFile(level));
            shown.push_back(std::move(lines[i]));
            if (!written)
                break;
        }
        from = end;
    }
    return shown;
}
