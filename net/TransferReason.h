#pragma once
// The texts of a transfer's failures as the clients show and log them, and its time-outs in the
// settings' whole seconds: the one place each wording lives. Any thread.

#include "net/Transfer.h"

#include <cstddef>
#include <string>

// A time-out in whole seconds as the policy's milliseconds: below 1 s counts as 1 s (0 would mean
// "never"), above an hour as an hour.
int ClampedTimeoutMs(int seconds);

// The reply text of a failed transfer as the Nagios and SMS clients log and show it: "stopped",
// the cap, libcurl's words, "HTTP status <n>". Empty when ok is what counts (status 200).
std::string TransferError(const TTransferResult& result, std::size_t maxBodyBytes);
// Why no answer was read, in the operator's words (the downloader adds libcurl's own text).
std::string NoAnswerWords(ENoAnswer why);
