#pragma once
// The console's one log call. Any thread and any object logs through LogMessage(text, level);
// the console's start-up routes the lines into the log queue by setting the sink early on.
// Before a sink is set (and in tests that set none) lines are dropped.

#include <QString>

#include <functional>

// Log levels: 0 system "[sys]", 1 error "[err]", 2 warning "[wrn]", 3 information "[inf]",
// 4 debug "[dbg]".
enum TLogLevel : int {
    LOG_SYS = 0,
    LOG_ERROR = 1,
    LOG_WARNING = 2,
    LOG_INFO = 3,
    LOG_DEBUG = 4,
};

using TLogSink = std::function<void(const QString& text, int level)>;

// Callable from any thread; never fails for the caller.
void LogMessage(const QString& text, int level);

// Replaces the sink (an empty function drops every line). Thread-safe against LogMessage.
void SetLogSink(TLogSink sink);
