/*
 * Bounds a time-out setting and puts a transfer's outcome into words, testing the result's fields
 * in a fixed order so that the most specific cause wins.
 */
#include "net/TransferReason.h"

int ClampedTimeoutMs(int seconds)
{
    return (seconds < 1 ? 1 : (seconds > 3600 ? 3600 : seconds)) * 1000;
}

std::string TransferError(const TTransferResult& result, std::size_t maxBodyBytes)
{
    // A stopped or oversized transfer also carries a non-zero Code, so both flags are tested
    // first; otherwise libcurl's general words would hide the cause.
    if (result.Stopped)
        return "stopped";
    if (result.TooLarge)
        return "reply larger than " + std::to_string(maxBodyBytes) + " bytes";
    if (result.Code != 0)
        return result.CurlText;
    // Completed transfers count too: a 204 or an unfollowed 302 yields a text.
    if (result.Status != 200)
        return "HTTP status " + std::to_string(result.Status);
    return {};
}

std::string NoAnswerWords(ENoAnswer why)
{
    switch (why) {
    case ENoAnswer::Untrusted:
        return "the server's certificate is not trusted";
    case ENoAnswer::NameMismatch:
        return "the server's certificate does not name this host";
    case ENoAnswer::Scheme:
        return "only https is accepted";
    case ENoAnswer::NoConnection:
        return "no connection to the server";
    case ENoAnswer::Timeout:
        return "the server did not answer in time";
    case ENoAnswer::Other:
        break;
    }
    return "no answer from the server";
}
