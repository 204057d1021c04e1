/*
 * Holds both default receiver lists, which exist and are empty from program start, and checks
 * receiver texts character by character; an empty text passes.
 */
#include "model/ReceiverLists.h"

std::shared_ptr<TAddrList> MailReceivers = std::make_shared<TAddrList>();
std::shared_ptr<TAddrList> SmsReceivers = std::make_shared<TAddrList>();

void ClearReceiverList(TAddrList* list)
{
    if (list)
        list->clear();
}

bool ReceiverTextValid(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}
