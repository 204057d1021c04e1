#pragma once
// The console's two default receiver lists, which the settings dialog edits and an agent's own
// lists can be reset from, and the rules every receiver text follows before it enters a list.
// Window thread only: the lists are edited and read in that thread; the sending threads get copies.

#include "model/ModelRecords.h"

#include <QString>

#include <memory>

extern std::shared_ptr<TAddrList> MailReceivers;
extern std::shared_ptr<TAddrList> SmsReceivers;

// Frees every entry of the list and empties it; nothing for a null list.
void ClearReceiverList(TAddrList* list);

// Receiver texts later become mail recipients and gateway query values, where a line break or
// other control character would change what is sent; such texts are refused.
bool ReceiverTextValid(const QString& text);
