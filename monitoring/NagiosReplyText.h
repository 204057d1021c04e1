#pragma once
// What of a Nagios server's reply reaches the log and the records: why a request failed, said
// after the fixed text of its line, and the plugin output bounded as Nagios itself bounds it.
// Stateless; any thread.

#include <QString>

struct THttpReply;

// Nagios keeps at most this much plugin output (in UTF-8 bytes); the console keeps no more.
inline constexpr qsizetype kMaxPluginOutputBytes = 8 * 1024;

// Why reply is no reply: the client's reason (a refused certificate, a time-out, a reply over
// the size cap), and for an HTTP status what it means here (401: user or password refused, 3xx:
// a redirect, which is not followed).
QString RequestFailureReason(const THttpReply& reply);

// text when it fits kMaxPluginOutputBytes of UTF-8; else its first whole characters within
// that many bytes followed by the mark " [cut at 8 KiB]".
QString CutPluginOutput(const QString& text);
